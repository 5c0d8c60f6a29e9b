#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

// The cloud layer: a textured plane 1500 units above the camera, drawn first in every frame while
// the flag is set (from option 6 at mission start and from the pause menu's options screen).
extern int32_t gSkyLayerEnabled;
extern float gCloudOffset; // drifts by 0.1 texels a frame, wrapping once past 256

void SetSkyLayerEnabled(int32_t flag);
void DrawSkyLayer();
// The texture's origin (s0, t0) for an eye: one texture width per 200000 units, plus the drift.
void SkyTextureOrigin(const float* eye, float* s0, float* t0);
void AdvanceSkyScroll();
// The plane's tilt of 100 angle units about the view's x axis turned by the camera's roll.
void MakeSkyTilt(int32_t roll, Matrix34* out);
