#pragma once
#include <cstdint>

// The HUD's radar: a disc of the level's overhead picture turning with the view round the viewer,
// with blips for the objects and the navigation points.

constexpr int32_t kRadarRangeMin = 2;
constexpr int32_t kRadarRangeMax = 16;
constexpr int32_t kRadarRangeStart = 10;
constexpr int32_t kRadarSize = 128;

// R: world squares across the disc, and R / 2, the squares scanned each way.
extern int32_t gRadarRange, gRadarHalfRange;
// The disc's centre and top-left corner on the screen, from the HUD layout.
extern int32_t gRadarCentreX, gRadarCentreY, gRadarLeft, gRadarTop;

// The disc's place for a centre and size.
void SetRadarPlace(int32_t centreX, int32_t centreY, int32_t size);
void SetRadarRange(int32_t range);
void ZoomRadarOut();
void ZoomRadarIn();
// The radar image and its round mask (255 inside the disc, 0 outside) for a size.
void BuildRadarMask(int32_t size);
void FreeRadarMask();
const uint8_t* RadarMask();
const uint8_t* RadarImage();

// Where a world point shows on the radar of a view at (viewerX, viewerZ) turned by yaw: 1 with the
// screen point when it falls inside the disc, else 0.
int32_t PlaceOnRadar(float x, float z, float viewerX, float viewerZ, int32_t yaw, int32_t* sx, int32_t* sy);

// Fills the radar image from the overhead picture and draws it as a turning disc.
void DrawRadarMap(int32_t centreX, int32_t centreY, int32_t yaw, float viewerX, float viewerZ, float range);
// The radar with its blips and navigation points.
void DrawRadar();
