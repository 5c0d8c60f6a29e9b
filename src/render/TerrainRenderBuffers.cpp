#include "render/TerrainRenderBuffers.h"

// Stand-in: built with the software terrain's tile cache, whose storage this program never builds.
void FreeTerrainRenderBuffers() {}

// Stand-in: built with the software renderer's frames, which this program never builds.
void FreeFrameBuffer() {}
