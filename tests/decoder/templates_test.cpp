#include "decoder/templates.h"
