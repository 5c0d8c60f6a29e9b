/*
 * Draws flat textured quads as single four-corner polygons, either standing in the world and
 * facing the view or turned flat on the screen. A sprite holds its corners, coordinate pairs and
 * image itself, and its polygon record points into them. A new sprite starts zeroed, loading gives
 * it pixels and a size, and flag calls then choose its passes. Each draw recomputes the corners,
 * renews the links, clips the polygon and hands on what is left. World drawing reads the shared
 * view matrix, roll and view window, so these must be current first.
 */
#include "render/Sprite3D.h"

#include <cmath>
#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "frame/SineTable.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/RenderPools.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"
#include "render/Transform.h"
#include "render/ViewMatrix.h"
#include "render/ViewPose.h"

namespace {

// The software build draws its sprites without perspective: the view depth in each corner, the pairs
// undivided, depth-cued past the fog start; it loads their bitmaps as 8-bit pixels.
constexpr bool kSoftwareSprites = PYXEN_BUILD;
constexpr uint32_t kStartFlags = kSoftwareSprites ? kSpriteStartFlags & ~kPolyPerspective : kSpriteStartFlags;
constexpr int32_t kExitSpriteBitmapMissing = 151617;
constexpr uint32_t kTexturePointSampled = 2;
// Depth every corner of a screen-flat sprite shares, the clipper's new ones included.
constexpr float kGroundSpriteDepth = 0.5f;
// Both limits apply to the depth of the sprite's centre, which all four corners share. With a view
// distance of 4000, depths strictly between 10 and 4512 are drawn.
constexpr float kSpriteNear = 10.0f;
constexpr float kSpriteBeyondView = 512.0f;

// Half the diagonal of a box with a w by w base and height h, so it bounds the quad however it is
// turned about its upright axis. For w = 4 and h = 2 it is sqrt(8 + 1) = 3.
float SweptRadius(float w, float h) {
    const float hw = w / 2, hh = h / 2;
    return std::sqrt(2 * hw * hw + hh * hh);
}

// One coordinate of p in view space: row 0 gives x, row 1 y and row 2 the depth, with the fourth
// column as the translation.
float Row(int32_t r, const float* p) {
    const Matrix34& m = gViewMatrix;
    return m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
}

void SetCorner(ScreenVertex& v, float x, float y, float z) {
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 1.0f;
}

// Scratch pools for clipping one screen-flat quad: a few corners and lists are all it needs.
PipelinePools& GroundSpritePools() {
    static ScreenVertex vertices[64];
    static ScreenVertex* lists[64];
    static float pairs[256];
    static PipelinePools pools;
    // The arrays are static and the cursors go back to the start on each call, so a clipped
    // polygon must be used up before the next ground sprite is clipped.
    pools.vertices.start = pools.vertices.cursor = vertices;
    pools.vertices.end = vertices + 64;
    pools.vertices.name = "ground sprite vertices";
    pools.lists.start = pools.lists.cursor = lists;
    pools.lists.end = lists + 64;
    pools.lists.name = "ground sprite lists";
    pools.pairs.start = pools.pairs.cursor = pairs;
    pools.pairs.end = pairs + 256;
    pools.pairs.name = "ground sprite pairs";
    return pools;
}

} // namespace

// The pointers lead into the sprite itself, so a copied struct still refers to the one it was
// copied from until this runs on it. Clearing next makes the polygon a list of one for the
// clipper.
void LinkSprite3DParts(Sprite3D* sprite) {
    for (int32_t i = 0; i < 4; ++i) sprite->cornerList[i] = &sprite->corners[i];
    sprite->polygon.vertices = sprite->cornerList;
    sprite->polygon.coords = sprite->coords;
    sprite->polygon.texture = &sprite->image;
    if (kSoftwareSprites) sprite->polygon.coords2 = sprite->coords2;
    sprite->polygon.next = nullptr;
}

Sprite3D* NewSprite3D() {
    auto* sprite = static_cast<Sprite3D*>(GameAlloc(sizeof(Sprite3D)));
    if (!sprite) return nullptr;
    std::memset(static_cast<void*>(sprite), 0, sizeof(Sprite3D));
    LinkSprite3DParts(sprite);
    return InitSprite3D(sprite);
}

// Overwrites the flags, so any set earlier through SetSprite3DFlags are lost.
Sprite3D* InitSprite3D(Sprite3D* sprite) {
    sprite->polygon.flags = kStartFlags;
    return sprite;
}

// The height follows the texture's proportions: 64 by 32 texels at a world width of 10 give a
// height of 5.
void SetSprite3DSize(Sprite3D* sprite, int32_t texelWidth, int32_t texelHeight, float worldWidth) {
    sprite->image.width = static_cast<int16_t>(texelWidth);
    sprite->image.height = static_cast<int16_t>(texelHeight);
    sprite->worldWidth = worldWidth;
    // A texture of no width has no shape: the quad is then as high as it is wide.
    sprite->worldHeight = texelWidth > 0
                              ? worldWidth * static_cast<float>(texelHeight) / static_cast<float>(texelWidth)
                              : worldWidth;
    sprite->radius = SweptRadius(sprite->worldWidth, sprite->worldHeight);
}

// The software build treats a missing bitmap as fatal; the other build returns 0 and leaves the
// sprite's image and size as they were.
int32_t LoadNewSprite3DData(Sprite3D* sprite, float worldWidth, const char* name) {
    if (kSoftwareSprites) {
        BitmapInfo info{};
        if (!name || !LoadBitmapFile(&info, name))
            FatalError(kExitSpriteBitmapMissing, "Error loading bitmap %s in function LoadNewSprite3DData\n",
                       name ? name : "(null)");
        PackBitmapRows(&info);
        sprite->image.pixels = info.m_pixels;
        SetSprite3DSize(sprite, info.m_width, info.m_height, worldWidth);
        return 1;
    }
    TextureImage image{};
    if (!LoadTextureImage(&image, name, kTexturePointSampled)) {
        DebugPrint("Error loading texture %s for a sprite\n", name ? name : "(null)");
        return 0;
    }
    sprite->image.pixels = image.pixels;
    SetSprite3DSize(sprite, image.width, image.height, worldWidth);
    return 1;
}

// Only the pixel pointer changes. Texel coordinates and world size still come from the last
// SetSprite3DSize, so a texture of another size needs that call too.
void SetSprite3DTexture(Sprite3D* sprite, const void* textureRecord) {
    sprite->image.pixels = textureRecord;
}

void SetSprite3DFlags(Sprite3D* sprite, uint32_t flags, const TextureImage* secondTexture,
                      const uint8_t* shadeTable, const uint8_t* remapTable) {
    PolygonRecord& p = sprite->polygon;
    p.flags |= flags & ~kPolyPerspective;
    // Runs after the flags are merged, so translucency wins even when the same call asks for depth
    // writes. Clearing translucency later does not bring depth writes back.
    if (flags & kPolyTranslucent) p.flags &= ~kPolyDepthWrite;
    // ShadePass and SecondLayerLightPass index their tables without a null test, hence the default
    // tables here.
    if (flags & kPolyShaded) p.shadeTable = shadeTable ? shadeTable : IdentityShadeTable;
    if (flags & (kPolyLayerLight | kPolyLayerRemap)) p.remapTable = remapTable ? remapTable : ZeroRemapTable;
    if (flags & kPolyLayerDepth) p.texture2 = secondTexture;
}

void ClearSprite3DFlags(Sprite3D* sprite, uint32_t flags) {
    sprite->polygon.flags &= ~flags;
}

void DrawSprite3D(const float* p, Sprite3D* sprite) {
    // A sprite without a texture would be drawn from whatever texture the card had bound last.
    if (!sprite->image.pixels) return;
    const float z = Row(2, p);
    // Written as a negated range so that a NaN depth is rejected too. The near limit also keeps
    // the divisions by z below away from zero.
    if (!(z > kSpriteNear && z < static_cast<float>(gViewDistance) + kSpriteBeyondView)) return;
    const ViewWindow& view = gViewWindow;
    const float x = Row(0, p), y = Row(1, p);
    // View x grows to the left on screen and view y upwards. With centreX 320, focal 400, x = 50
    // and z = 200, cx is 220.
    const float cx = view.centreX - x * view.focal / z;
    const float cy = view.centreY - y * view.aspect * view.focal / z;
    // Half the projection scale, since the corners lie half a width and half a height from the
    // centre: at focal 400 and z = 200, a width of 20 gives a = 20 without roll, 40 pixels across.
    const float k = view.focal / (2 * z);
    const float c = gSpriteRollCos, s = gSpriteRollSin;
    const float w = sprite->worldWidth, h = sprite->worldHeight;
    const float a = w * c * k, b = h * s * view.aspect * k, e = w * s * k, d = h * c * view.aspect * k;
    const float oneOverZ = 1.0f / z;
    const float third = kSoftwareSprites ? z : oneOverZ;
    // Without roll the order is upper right, upper left, lower left, lower right; the texel pairs
    // below must keep to it.
    SetCorner(sprite->corners[0], cx + a + b, cy + e - d, third);
    SetCorner(sprite->corners[1], cx - a + b, cy - e - d, third);
    SetCorner(sprite->corners[2], cx - a - b, cy - e + d, third);
    SetCorner(sprite->corners[3], cx + a - b, cy + e + d, third);
    // The texels are stored bottom row first, so the upper corners take v near the height.
    const float tw = sprite->image.width, th = sprite->image.height;
    // Half a texel in from each edge: a width of 64 gives 0.5 to 63.5, so u never reaches 64, one
    // past the last texel.
    float uLeft = 0.5f, uRight = tw - 0.5f;
    if (sprite->polygon.flags & kSpriteMirrored) std::swap(uLeft, uRight);
    const float pairs[8] = {uRight, th - 0.5f, uLeft, th - 0.5f, uLeft, 0.5f, uRight, 0.5f};
    LinkSprite3DParts(sprite);
    sprite->polygon.vertexCount = 4;
    PolygonRecord* head = &sprite->polygon;
    PolygonRecord* tail = head;
    if (kSoftwareSprites) {
        // A second layer (a depth shape) covers the frame texel for texel.
        std::memcpy(sprite->coords, pairs, sizeof pairs);
        if (sprite->polygon.flags & kPolyLayerDepth) std::memcpy(sprite->coords2, pairs, sizeof pairs);
        // The fog flag is decided afresh on each draw, so a sprite that has come nearer loses it.
        // The rounded depth must exceed the fog start: with a start of 100, 100.4 is not fogged
        // and 100.5 is.
        sprite->polygon.flags &= ~(kPolyPerspective | kPolyFar);
        if (std::lround(z) > gFogStart) sprite->polygon.flags |= kPolyFar;
        ClipPolygonsToWindow(&head, &tail, view.left, view.top, view.right, view.bottom, gRenderPools);
        if (head) FileObjectPolygons(head, tail, p, sprite->radius);
        return;
    }
    // The corners carry 1/z, so the pairs are scaled by it as well, before clipping makes new
    // corners from them.
    for (int32_t i = 0; i < 8; ++i) sprite->coords[i] = pairs[i] * oneOverZ;
    ClipPolygonsToWindow(&head, &tail, view.left, view.top, view.right, view.bottom, gRenderPools);
    if (!head) return;
    sprite->polygon.flags &= ~kPolyFar;
    AddPendingGlideSprite(head);
}

// The point is already in screen pixels and the world size counts as pixels here, with no
// projection. The quad turns with the current view's yaw, or stays unturned when there is no view.
void DrawGroundSprite3D(Sprite3D* sprite, const float* point) {
    if (!sprite->image.pixels) return;
    const int32_t angle = gCurrentView ? gCurrentView->m_yaw : 0;
    const float c = CosOf(angle), s = SinOf(angle);
    const float w = sprite->worldWidth, h = sprite->worldHeight;
    const float a = w * c / 2, b = h * s / 2, d = h * c / 2, e = w * s / 2;
    const float x = point[0], y = point[1];
    SetCorner(sprite->corners[0], x + a - b, y + d + e, kGroundSpriteDepth);
    SetCorner(sprite->corners[1], x + a + b, y - d + e, kGroundSpriteDepth);
    SetCorner(sprite->corners[2], x - a + b, y - d - e, kGroundSpriteDepth);
    SetCorner(sprite->corners[3], x - a - b, y + d - e, kGroundSpriteDepth);
    const float u = (sprite->image.width - 0.1f) / 2, v = (sprite->image.height - 0.1f) / 2;
    const float pairs[8] = {u, v, u, 0, 0, 0, 0, v};
    std::memcpy(sprite->coords, pairs, sizeof pairs);
    LinkSprite3DParts(sprite);
    sprite->polygon.vertexCount = 4;
    // Replaces the flags outright, so passes chosen through SetSprite3DFlags must be set again
    // before the sprite goes to DrawSprite3D.
    sprite->polygon.flags = kPolyTextured | kPolyTransparent;
    PolygonRecord* head = &sprite->polygon;
    PolygonRecord* tail = head;
    ClipPolygonsToWindow(&head, &tail, 0.0f, 0.0f, static_cast<float>(gScreenWidth - 1),
                         static_cast<float>(gScreenHeight - 1), GroundSpritePools());
    if (!head) return;
    // The software rasterizer reads the texel pairs as they are.
    if (!kSoftwareSprites) head->flags |= kPolyPerspective;
    head->next = nullptr;
    DrawScreenPolygonsNow(head);
}

// Only forgets the image without freeing its pixels; both draw functions then skip the sprite.
void ClearSprite3DImage(Sprite3D* sprite) {
    sprite->image = TextureImage{};
}

// Frees the pixels first, because their pointer lies in the image. The image must be a heap block
// of its own, so a sprite's embedded image must not be passed.
void FreeSpriteImage(TextureImage* image) {
    if (!image) return;
    GameFree(const_cast<void*>(image->pixels));
    GameFree(image);
}
