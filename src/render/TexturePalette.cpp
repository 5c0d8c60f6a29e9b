/*
 * Defines the shared palette, all zero until something fills it.
 */
#include "render/TexturePalette.h"

uint32_t gTexturePalette[256] = {};
