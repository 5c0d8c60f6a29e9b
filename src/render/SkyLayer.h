#pragma once
#include <cstdint>

// The cloud layer: a textured plane 1500 units above the camera, drawn first in every frame while
// the flag is set (from option 6 at mission start and from the pause menu's options screen).
extern int32_t gSkyLayerEnabled;
extern float gCloudOffset; // drifts by 0.1 texels a frame, wrapping at 256

void SetSkyLayerEnabled(int32_t flag);
void DrawSkyLayer();
