#pragma once
#include <cstdint>

// The table of 1/(i-1) and its companion table.
int32_t InitReciprocalTable(); // 1
