#pragma once
#include <cstdint>

// Glows: soft circular brightenings of the picture round world points (screen flares and large
// explosions), asked for each frame they shine. Each stored glow keeps its clipped screen box and the
// terms of a radial falloff that additions alone walk across the box; its box also goes on the frame's
// dirty-rectangle list, so that lit ground polygons under it write depth. Glows are the dynamic-lights
// option (gDynamicLights), read at every request.
struct GlowRecord {
    int32_t top, left, bottom, right; // the clipped box; bottom and right one past the last
    float rowBase, colBase;           // R (1 - v0^2) at the first row, R (1 - u0^2) at the first column
    float rowStep, colStep;           // first differences of the row and column terms
    float rowStep2, colStep2;         // second differences, -8R/H^2 and -8R/W^2
    float depth;                      // the centre's view depth
    float radius;                     // R, world units
    float intensity;                  // steps up the colour ramp at the centre
};
static_assert(sizeof(GlowRecord) == 52);
constexpr int32_t kGlowCapacity = 20;

int32_t InitDLights(); // 1, or 0 when the list cannot be had
void FreeDLights();
// A glow round a world point for this frame: 0 when glows are off or the frame's list is full, else 1,
// also when the glow lies too near the eye or off the view and is not stored.
int32_t AddDLight(const float* centre, float radius, float intensity);
// The frame's stored glows, in the order they were added.
int32_t GlowCount();
const GlowRecord* Glows();
// Brightens an 8-bit frame (pitch bytes a row) from every stored glow, where the glow's sphere and the
// 16-bit depth buffer (depthPitch entries a row) agree.
void DrawDLights(uint8_t* frame, int32_t pitch, const uint16_t* depth, int32_t depthPitch);
// How many glows have been asked for since the start (stored or not).
int32_t DLightRequests();
