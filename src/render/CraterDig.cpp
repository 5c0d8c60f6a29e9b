#include "render/CraterDig.h"

// Stand-in: built with the crater digging. The ground keeps its heights.
void DigCrater(const float*, float, int32_t) {}
