#pragma once
#include <cstdint>

// The shadow buffers and the shadow light direction.
int32_t InitShadow(); // 1, or 0 on failure
void FreeShadow();

// The ground-spot texture of the shadows, loaded at mission set-up; 0 when its file is missing.
int32_t LoadShadowTexture();
