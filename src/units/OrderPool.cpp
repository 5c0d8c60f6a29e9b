#include "units/OrderPool.h"

// Stand-in: built with the orders.
void FreeOrderPool() {}
