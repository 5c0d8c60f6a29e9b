#pragma once
#include <cstdint>

// The picture shown while the program starts (ShowLoadingWindow and DestroyLoadingWindow are
// declared with the rest of the start-up). 1 from a successful show until it is destroyed.
int32_t LoadingWindowShown();
