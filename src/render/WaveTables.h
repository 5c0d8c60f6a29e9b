#pragma once
#include <cstdint>

// The animated height offsets of liquid cells: the first table for flag 0x10, the second for 0x40.
int16_t LookupTable64A(float x, float z);
int16_t LookupTable64B(float x, float z);
