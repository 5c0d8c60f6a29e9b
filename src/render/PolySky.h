#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// The earlier build's sky, drawn by the software renderer as ordinary textured polygons at the head
// of each frame's list: a horizon band of 8 strips wrapping once round the view ("%st.bmp"), and
// above the camera a drifting cloud plane of 12 coarse outer quads ("%s2.bmp") round 16 finer inner
// ones ("%s.bmp"), all from "grids\\skies\\". A missing picture only takes its part away: no band
// without "%st.bmp", no clouds unless both cloud pictures load.

constexpr int32_t kSkyBandQuads = 8;
constexpr int32_t kSkyRingQuads = 12;
constexpr int32_t kSkyInnerQuads = 16;
constexpr int32_t kSkyQuadCount = kSkyBandQuads + kSkyRingQuads + kSkyInnerQuads; // 36
constexpr int32_t kSkyBandVertices = 4 * kSkyBandQuads;                           // 32
constexpr int32_t kSkyOuterVertices = 25;
constexpr int32_t kSkyInnerVertices = 16;
constexpr int32_t kSkyVertexCount = kSkyBandVertices + kSkyOuterVertices + kSkyInnerVertices; // 73
// The clouds' offset wraps at this many units; the camera moves it 0.025 a unit, so it repeats every
// 200000 units of travel.
constexpr float kSkyCloudRepeat = 5000.0f;

// Loads the sky of that name (empty: "tempsky") and makes its buffers from the game heap; the drift
// starts again, speed the level's "SKY_SPEED:". False only when a buffer cannot be had (nothing is
// kept then). A sky made before is freed first.
bool SkyInit(const char* name, float driftSpeed);
// The pictures' pixels and the five buffers given back; the sky is then empty.
void SkyFree();

// This frame's sky-space vertices: the band from the camera's heading, the clouds from the drift and
// the camera's position.
void SkyUpdateVertices();
// The sky through the renderer's steps; when anything is left of it, its list is linked in front of
// the frame's (gFramePolygonList).
void SkyDraw();

// The frame's background, at the start of each 3D view: the frame time noted (ticks since the last
// frame), the whole locked frame filled with the background colour, then the sky while it is switched
// on (option 6).
void ClearFrameAndDrawSky(int32_t tick);

// What the sky holds now: its polygons (8, 28 or 36; 0 without one), its 73 sky-space vertices (x, y,
// z each; the clouds' follow the band's when there is one, else they come first), the drift.
int32_t SkyPolygonCount();
const PolygonRecord* SkyPolygons();
const float* SkyVertices();
float SkyScrollOffset();
