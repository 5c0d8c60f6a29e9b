#pragma once
#include <cstdint>

// Builds every unit, weapon and scenery stat table; at start-up and again at each mission start.
// A second build rewrites the same values and finds nothing left to complete.
void InitUnitStats();

// Entries of the stored purchase list walked at mission start.
int32_t GetPurchaseItemCount();
