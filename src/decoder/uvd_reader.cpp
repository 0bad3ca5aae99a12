#include "decoder/uvd_reader.h"
