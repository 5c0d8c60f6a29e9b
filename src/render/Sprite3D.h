#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// A textured quad that always faces the camera, sized in world units. It carries its own corners,
// coordinates and polygon, so queueing one for the frame takes no allocation; it must stay alive and
// unchanged until the frame that queued it has been drawn.
struct Sprite3D {
    ScreenVertex corners[4];
    ScreenVertex* cornerList[4]; // corners 1 to 4 in order
    float coords[8];             // (u, v) per corner, already multiplied by 1/z
    float coords2[8];            // room for a second layer's pairs
    TextureImage image;          // texel size and the texture record; the polygon's texture
    PolygonRecord polygon;
    float worldWidth;
    float worldHeight;
    float radius; // of the box a quad turning about its vertical axis sweeps
};

// The flag word every sprite starts with: textured, coordinates divided by depth, depth write, depth
// test, transparent texels.
constexpr uint32_t kSpriteStartFlags = 0x11d;
// Drawn mirrored left to right.
constexpr uint32_t kSpriteMirrored = 0x80000000u;

// A new sprite from the game heap, its parts linked, flags kSpriteStartFlags; null without memory.
Sprite3D* NewSprite3D();
// Points the corner list, the polygon's corners, coordinates and texture into the sprite itself: what
// the owner of an embedded sprite does before InitSprite3D.
void LinkSprite3DParts(Sprite3D* sprite);
// Sets the flags to kSpriteStartFlags.
Sprite3D* InitSprite3D(Sprite3D* sprite);
// The texture of a bitmap file, point-sampled, and the sizes from its texels. 0 (reported, the sprite
// left as it was) when the texture cannot be loaded.
int32_t LoadNewSprite3DData(Sprite3D* sprite, float worldWidth, const char* name);
// World height = world width x texel height / texel width, and the radius.
void SetSprite3DSize(Sprite3D* sprite, int32_t texelWidth, int32_t texelHeight, float worldWidth);
void SetSprite3DTexture(Sprite3D* sprite, const void* textureRecord);
// Adds flags (never 0x4). Translucency drops the depth write; the shade, remap and second-texture bits
// bring their tables (the identity shade table and the zero remap table when none is given).
void SetSprite3DFlags(Sprite3D* sprite, uint32_t flags, const TextureImage* secondTexture,
                      const uint8_t* shadeTable, const uint8_t* remapTable);
void ClearSprite3DFlags(Sprite3D* sprite, uint32_t flags);
// Lays the sprite out facing the camera at the world point and queues it among the frame's pending
// sprites. A sprite too near, too far, wholly off the view or without a texture is not queued.
void DrawSprite3D(const float* position, Sprite3D* sprite);
// Draws the sprite at once, flat on the screen at the pixel point, turned with the camera's heading.
void DrawGroundSprite3D(Sprite3D* sprite, const float* screenPoint);
void ClearSprite3DImage(Sprite3D* sprite);
// Frees an image's texels (an 8-bit block) and then the image record.
void FreeSpriteImage(TextureImage* image);
