#include "frame/VL_pool.h"
