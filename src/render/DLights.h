#pragma once
#include <cstdint>

// The dynamic-light buffer.
int32_t InitDLights(); // 1, or 0 on failure
void FreeDLights();
