#pragma once
#include <cstdint>

// Lays the in-mission screen out for 640 x 480 again; the argument is not used.
void ResetScreenLayout(int32_t ignored);
