#pragma once
#include <cstdint>

// Reads the session's capabilities and sets the host flag; non-zero on success.
int32_t NetGetCaps(int32_t host);
