#pragma once

// Frees what the terrain drawing allocated for itself.
void FreeTerrainRenderBuffers();
