#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"

// The cloud layer: a textured plane 1500 units above the camera, under everything else in every frame
// while the flag is set (from option 6 at mission start and from the pause menu's options screen).
extern int32_t gSkyLayerEnabled;
extern float gCloudOffset; // drifts by 0.1 texels a frame, wrapping once past 256

void SetSkyLayerEnabled(int32_t flag);
// The clouds start from where they stand in a program's first mission.
void ResetCloudDrift();
// The layer drawn under everything else: built and drawn at once.
void DrawSkyLayer();

// The layer's polygons for this frame, projected (the drift advanced once); null without a mesh.
PolygonRecord* BuildSkyLayer();
enum SkyPass : int32_t {
    kSkyFirst,       // on every view pixel, before anything else is drawn
    kSkyBehindCover, // after the opaque ground and models, only on the pixels they left as cleared
};
// The card state of the layer, its texture, and the polygons (each clipped to 32 corners).
void DrawSkyPolygons(PolygonRecord* sky, SkyPass pass);
constexpr int32_t kSkyMaxCorners = 32;
// Behind the cover each polygon is drawn at the farthest depth: its 1/w, and the texture coordinates
// over it, are scaled down by 2^shift. The shift, or kNoSkyDepthShift when the polygon's depths are
// too far apart (or not in front of the eye) to all land there.
constexpr int32_t kNoSkyDepthShift = -1;
constexpr float kSkyDepthFloor = 1024.0f;
int32_t SkyDepthShift(const PolygonRecord* polygon);
// True when every polygon of the list has a shift.
bool SkyFitsBehindCover(const PolygonRecord* sky);
// The texture's origin (s0, t0) for an eye: one texture width per 200000 units, plus the drift.
void SkyTextureOrigin(const float* eye, float* s0, float* t0);
void AdvanceSkyScroll();
// The plane's tilt of 100 angle units about the view's x axis turned by the camera's roll.
void MakeSkyTilt(int32_t roll, Matrix34* out);
