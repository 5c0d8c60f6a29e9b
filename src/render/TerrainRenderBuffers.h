#pragma once

// Frees what the terrain drawing allocated for itself.
void FreeTerrainRenderBuffers();

// The frame buffer and depth grid of the software renderer's mission frames.
void FreeFrameBuffer();
void FreeDepthGrid();
