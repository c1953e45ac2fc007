#include "frame/VL_data.h"
