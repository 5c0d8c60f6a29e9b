#pragma once
#include <cstdint>

// The damage factor of a damage row against an armour level, from the number table.
float GetPropValue(int32_t row, int32_t column);
