#pragma once

// Frees what the terrain drawing allocated for itself.
void FreeTerrainRenderBuffers();

// The frame buffer of the software renderer's mission frames.
void FreeFrameBuffer();
