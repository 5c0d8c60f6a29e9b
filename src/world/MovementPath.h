#pragma once
#include <cstdint>

// A named path of the grid file that a unit follows when the mission script gives it one. Its type
// says how: 0 once to the end, 1 round for ever, 2 there and back, 3 there and back for ever.
struct MovementPath {
    float* points; // pointCount x (x, y, z), world units
    int32_t pointCount;
    int32_t type;
    char* name;
};
