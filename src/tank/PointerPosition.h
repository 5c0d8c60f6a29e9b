#pragma once
#include <cstdint>

// Where the driving input believes the pointer is, in screen pixels.
extern int32_t gPointerX, gPointerY;
