#pragma once
#include <cstdint>

// The dynamic-light buffer.
int32_t InitDLights(); // 1, or 0 on failure
void FreeDLights();
// A glow round a world point for this frame: 1 when it was taken, 0 when glows are off or the
// frame's list is full.
int32_t AddDLight(const float* centre, float radius, float intensity);
// How many glows have been asked for since the start (drawn or not).
int32_t DLightRequests();
