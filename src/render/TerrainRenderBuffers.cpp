#include "render/TerrainRenderBuffers.h"

// Stand-in: built with the software terrain's tile cache, whose storage this program never builds.
void FreeTerrainRenderBuffers() {}
