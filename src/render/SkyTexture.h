#pragma once
#include <cstdint>

#include "render/TextureManager.h"

// The 256 x 256 RGB565 cloud texture of the sky layer; null until LoadSkyTexture made it.
extern TextureRecord* gSkyTexture;
int32_t LoadSkyTexture(); // 1, or 0 when the cloud bitmap is not there
