/*
 * Damage factors looked up by row and column, 1.0 outside the table.
 */
#pragma once
#include <cstdint>

constexpr int32_t kPropRows = 18;
constexpr int32_t kPropColumns = 13;

extern float* gPropTable; // 18 rows of 13 damage factors

int32_t LoadPropFile();
float GetPropValue(int32_t row, int32_t column);
void FreePropFile();
