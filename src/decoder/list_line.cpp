#include "decoder/list_line.h"
