#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/TextureManager.h"

// Translucent decals that tie objects to the ground, queued while the objects draw and drawn after
// the frame's polygon lists: box shadows (a bounding box cast along the light onto the terrain, black
// at half alpha) and ground spots (the spot texture laid on the terrain under a point). A third list,
// of white light polygons, is drawn every frame and filled by nothing. ResetShadowLists and the three
// drawers are declared with the frame's other lists (render/FrameRender.h).

constexpr int32_t kShadowRecords = 210;
constexpr int32_t kShadowVertices = 840;
constexpr int32_t kShadowPointers = 840;
constexpr int32_t kShadowPairs = 840; // (u, v) pairs

// The decal pools, their cursors back at the start every frame. Only the record pool's room is asked
// before a request; it bounds the others.
struct ShadowPools {
    FramePool<PolygonRecord> records;
    PipelinePools pipeline; // vertices, corner lists and pairs; no value pool
};
extern ShadowPools gShadowPools;

extern PolygonRecord* gShadowList;
extern PolygonRecord* gSpotList;
extern PolygonRecord* gLightList;
// The direction light travels, normalised: straight down.
extern float gLightDirection[3];
// The spot texture's record; null until LoadShadowTexture.
extern TextureRecord* gSpotTexture;

// The pools and the light direction (and in the earlier build the two decal images); 1, or 0 when an
// allocation fails.
int32_t InitShadow();
// The earlier build's decal images, 32 x 32 rows of the translucency block: the shadow (24, the
// darkest, in the middle; 32, no change, from radius 16 out) for spots and box shadows, and the light
// (up to 44 in the middle).
const TextureImage* ShadowDecalImage();
const TextureImage* LightDecalImage();
void FreeShadow();
// "data\\spot3dfx.bmp" as the spot texture; 1, or 0 when it cannot be loaded.
int32_t LoadShadowTexture();
// A ground spot of the given edge centred under the point (x and z; y is not read), each corner at the
// terrain height under it.
void AddGroundShadow(const float* position, float size);
// The shadow of a box of the half extents (shrunk to 0.9) under the model matrix, cast along the
// light onto the terrain: of each pair of opposite faces the one turned towards the light. Only with
// the shadows option on. The position and radius play no part.
void AddBoxShadow(const Matrix34* model, const float* position, float radius, const float* light,
                  const float* halfExtents);
