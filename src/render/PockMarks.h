#pragma once
#include <cstdint>

// The crater texture and the marks that impacts leave on the ground.
int32_t InitPockMarkTexture(); // 1, or 0 when its record cannot be allocated
void FreePockMarkTexture();
