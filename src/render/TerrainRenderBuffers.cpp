#include "render/TerrainRenderBuffers.h"

void FreeTerrainRenderBuffers() {}
