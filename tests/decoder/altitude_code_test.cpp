#include "decoder/altitude_code.h"
