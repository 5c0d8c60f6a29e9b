#include "units/OrderPool.h"

void FreeOrderPool() {}
