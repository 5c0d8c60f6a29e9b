#include "render/Shadow.h"

#include <cmath>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/Terrain.h"
#include "render/TextureImageLoad.h"
#include "render/Transform.h"
#include "render/ViewMatrix.h"

ShadowPools gShadowPools;
PolygonRecord* gShadowList = nullptr;
PolygonRecord* gSpotList = nullptr;
PolygonRecord* gLightList = nullptr;
float gLightDirection[3] = {0.0f, -1.0f, 0.0f};
TextureRecord* gSpotTexture = nullptr;

namespace {

using plat::CombineFactor;
using plat::CombineFn;
using plat::CombineLocal;
using plat::CombineOther;

// The software build draws the decals with the rasterizer through two images of translucency rows,
// and keeps each corner's view depth.
constexpr bool kSoftwareDecals = PYXEN_BUILD;
constexpr int32_t kDecalImageSide = 32;
constexpr float kSpotTexelsLow = 0.1f, kSpotTexelsHigh = 31.9f; // the spot's pairs on the shadow image
constexpr float kShadowCentre = 16.0f;                          // a box shadow takes the darkest texel
constexpr float kDecalNearer = 100.0f; // the decals' depth test, as the card's depth bias
constexpr uint8_t kRowUnchanged = 32;  // translucency row 32 leaves the frame colour as it is
constexpr uint8_t kRowShadowDarkest = 24;
constexpr float kShadowInnerRadius = 0.7f, kShadowFade = 24.0f, kShadowOuterSteps = 8.0f;
constexpr float kLightCentreHigh = 0.9f, kLightFalloff = 0.005859375f, kLightSteps = 15.9f;

constexpr uint32_t kDecalFlags = kPolyTextured | kPolyDepthTest | kPolyTranslucent; // 0x811
constexpr float kSpotTexels = 256.0f;
constexpr float kDecalAlpha = 128.0f;
constexpr int16_t kDecalDepthBias = -100;
constexpr float kShadowShrink = 0.9f;

// Every decal points at this image; the drawers choose their texture themselves.
const TextureImage kDecalImage{};

uint8_t gShadowTexels[kDecalImageSide * kDecalImageSide];
uint8_t gLightTexels[kDecalImageSide * kDecalImageSide];
const TextureImage kShadowImage{kDecalImageSide, kDecalImageSide, gShadowTexels};
const TextureImage kLightImage{kDecalImageSide, kDecalImageSide, gLightTexels};

// The shadow image darkens most (row 24) within 0.7 of its radius of 16, fading to no change (row 32)
// at the radius; the light image brightens up to 15 steps in the middle.
void MakeDecalImages() {
    for (int32_t i = 0; i < kDecalImageSide; ++i)
        for (int32_t j = 0; j < kDecalImageSide; ++j) {
            const float dj = static_cast<float>(j) - kShadowCentre,
                        di = static_cast<float>(i) - kShadowCentre;
            const float d = std::sqrt(dj * dj + di * di) * 0.0625f;
            const float v =
                d >= 1.0f ? kShadowOuterSteps : std::fmax(d - kShadowInnerRadius, 0.0f) * kShadowFade;
            gShadowTexels[i * kDecalImageSide + j] = static_cast<uint8_t>(v + kRowShadowDarkest);
            const float a = kLightCentreHigh - (kShadowCentre - static_cast<float>(i)) *
                                                   (kShadowCentre - static_cast<float>(i)) * kLightFalloff;
            const float b = kLightCentreHigh - (kShadowCentre - static_cast<float>(j)) *
                                                   (kShadowCentre - static_cast<float>(j)) * kLightFalloff;
            gLightTexels[i * kDecalImageSide + j] =
                a >= 0.0f && b >= 0.0f
                    ? static_cast<uint8_t>(std::fmin(a * b, 1.0f) * kLightSteps + kRowUnchanged)
                    : kRowUnchanged;
        }
}

// Room for one square: the record pool keeps its last two records unused. The other pools are asked
// too, since clipping may have taken more of them than the records show.
bool RoomForSquare() {
    const ShadowPools& s = gShadowPools;
    return s.records.cursor && s.records.end - s.records.cursor > 2 &&
           s.pipeline.vertices.end - s.pipeline.vertices.cursor >= 4 &&
           s.pipeline.lists.end - s.pipeline.lists.cursor >= 6 &&
           s.pipeline.pairs.end - s.pipeline.pairs.cursor >= 12;
}

// One triangle of a square whose room RoomForSquare has vouched for.
PolygonRecord* NewTriangle(ScreenVertex* a, ScreenVertex* b, ScreenVertex* c, const float* uv) {
    PipelinePools& pools = gShadowPools.pipeline;
    PolygonRecord* p = gShadowPools.records.Take(1);
    ScreenVertex** corners = pools.lists.Take(3);
    float* pairs = pools.pairs.Take(6);
    *p = PolygonRecord{};
    p->vertexCount = 3;
    corners[0] = a;
    corners[1] = b;
    corners[2] = c;
    p->vertices = corners;
    for (int32_t i = 0; i < 6; ++i) pairs[i] = uv[i];
    p->coords = pairs;
    p->flags = kDecalFlags;
    p->texture = kSoftwareDecals ? &kShadowImage : &kDecalImage;
    return p;
}

// From world corners to screen polygons at the head of a list: view space, near and far clip,
// projection, back faces away, the window.
void Queue(PolygonRecord* first, int32_t count, ScreenVertex* firstVertex, PolygonRecord** list) {
    PipelinePools& pools = gShadowPools.pipeline;
    TransformScreenVertices(&gViewMatrix, firstVertex, pools.vertices.cursor, firstVertex);
    PolygonRecord* head =
        NearClipPolygonArray(first, count, kNearDistance, static_cast<float>(gViewDistance) + 512.0f, pools,
                             &gShadowPools.records);
    const ViewWindow& view = gViewWindow;
    if (kSoftwareDecals) {
        ProjectVerticesKeepDepth(firstVertex, pools.vertices.cursor, view.centreX, view.centreY, view.focal,
                                 view.aspect);
        for (ScreenVertex* v = firstVertex; v < pools.vertices.cursor; ++v) v->z -= kDecalNearer;
    } else {
        ProjectVertices(firstVertex, pools.vertices.cursor, view.centreX, view.centreY, view.focal,
                        view.aspect);
    }
    head = CullBackFaces(head);
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&head, &tail, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                         view.bottom - 1.0f, pools);
    if (!head) return;
    tail->next = *list;
    *list = head;
}

void SetWorldCorner(ScreenVertex* v, float x, float z) {
    *v = ScreenVertex{x, GetTerrainHeight(x, z), z, 1.0f};
}

// The shared state of the three decal drawers: fog off, blended by the iterated alpha, W-buffer
// less-or-equal without depth writes, drawn towards the eye.
plat::Voodoo3D& DecalState() {
    plat::Voodoo3D& card = GameCard();
    card.SetAlphaBlend(true);
    card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Iterated, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    card.SetDepthMask(false);
    card.SetDepthBias(kDecalDepthBias);
    return card;
}

// Draws a list; each corner's alpha and texture coordinates from the polygon's pairs.
template <class CornerFn> void DrawDecals(plat::Voodoo3D& card, const PolygonRecord* list, CornerFn corner) {
    constexpr int32_t kMaxCorners = 32;
    plat::VVertex corners[kMaxCorners];
    for (const PolygonRecord* p = list; p; p = p->next) {
        const int32_t count = p->vertexCount < kMaxCorners ? p->vertexCount : kMaxCorners;
        for (int32_t i = 0; i < count; ++i) {
            corners[i] = SnappedCorner(*p->vertices[i]);
            corner(corners[i], p->coords[2 * i], p->coords[2 * i + 1]);
        }
        GlideDrawCorners(count, corners);
    }
    card.SetDepthBias(0);
}

} // namespace

int32_t InitShadow() {
    FreeShadow();
    ShadowPools& s = gShadowPools;
    if (!s.records.Allocate(kShadowRecords, "shadow records") ||
        !s.pipeline.vertices.Allocate(kShadowVertices, "shadow vertices") ||
        !s.pipeline.lists.Allocate(kShadowPointers, "shadow corner lists") ||
        !s.pipeline.pairs.Allocate(2 * kShadowPairs, "shadow pairs")) {
        FreeShadow();
        return 0;
    }
    gLightDirection[0] = 0.0f;
    gLightDirection[1] = -1.0f;
    gLightDirection[2] = 0.0f;
    const float length =
        std::sqrt(gLightDirection[0] * gLightDirection[0] + gLightDirection[1] * gLightDirection[1] +
                  gLightDirection[2] * gLightDirection[2]);
    for (float& v : gLightDirection) v /= length;
    if (kSoftwareDecals) MakeDecalImages();
    ResetShadowLists();
    return 1;
}

void FreeShadow() {
    ShadowPools& s = gShadowPools;
    s.records.Free();
    s.pipeline.vertices.Free();
    s.pipeline.lists.Free();
    s.pipeline.pairs.Free();
    gShadowList = gSpotList = gLightList = nullptr;
    gSpotTexture = nullptr;
}

int32_t LoadShadowTexture() {
    TextureImage image{};
    if (!LoadTextureImage(&image, "data\\spot3dfx.bmp", 0)) return 0;
    gSpotTexture = static_cast<TextureRecord*>(const_cast<void*>(image.pixels));
    return 1;
}

void ResetShadowLists() {
    ShadowPools& s = gShadowPools;
    s.records.Reset();
    s.pipeline.vertices.Reset();
    s.pipeline.lists.Reset();
    s.pipeline.pairs.Reset();
    gShadowList = gSpotList = gLightList = nullptr;
}

void AddGroundShadow(const float* p, float size) {
    if (!RoomForSquare()) return;
    ScreenVertex* first = gShadowPools.pipeline.vertices.Take(4);
    const float h = size / 2, x = p[0], z = p[2];
    ScreenVertex *a = first, *b = first + 1, *c = first + 2, *d = first + 3;
    SetWorldCorner(a, x - h, z - h);
    SetWorldCorner(b, x + h, z - h);
    SetWorldCorner(c, x + h, z + h);
    SetWorldCorner(d, x - h, z + h);
    const float o = kSoftwareDecals ? kSpotTexelsLow : 0.0f,
                s = kSoftwareDecals ? kSpotTexelsHigh : kSpotTexels;
    const float acb[6] = {o, o, s, s, s, o}, adc[6] = {o, o, o, s, s, s};
    PolygonRecord* records = NewTriangle(a, c, b, acb);
    NewTriangle(a, d, c, adc);
    Queue(records, 2, first, &gSpotList);
}

void AddBoxShadow(const Matrix34* model, const float*, float, const float* light, const float* e) {
    if (!gShadowsOption) return;
    // A light that does not fall casts no shadow onto the ground.
    if (!(light[1] < 0.0f || light[1] > 0.0f)) return;
    const float a = kShadowShrink * e[0], b = kShadowShrink * e[1], c = kShadowShrink * e[2];
    const ScreenVertex box[8] = {{a, b, c, 1},  {-a, b, c, 1},  {-a, b, -c, 1},  {a, b, -c, 1},
                                 {a, -b, c, 1}, {-a, -b, c, 1}, {-a, -b, -c, 1}, {a, -b, -c, 1}};
    // The transform writes three values; the fourth, which the near clip carries, starts zeroed.
    ScreenVertex w[8]{};
    TransformScreenVertices(model, box, box + 8, w);
    struct FacePair {
        int32_t first[4], second[4];
        int32_t u, v; // the normal of the first face is (C[u] - C0) x (C[v] - C0)
    };
    static const FacePair kPairs[3] = {{{0, 3, 2, 1}, {4, 5, 6, 7}, 3, 1},
                                       {{0, 1, 5, 4}, {3, 7, 6, 2}, 1, 4},
                                       {{0, 4, 7, 3}, {1, 2, 6, 5}, 4, 3}};
    PipelinePools& pools = gShadowPools.pipeline;
    PolygonRecord* firstRecord = gShadowPools.records.cursor;
    ScreenVertex* firstVertex = pools.vertices.cursor;
    const float c0 = kSoftwareDecals ? kShadowCentre : 0.5f;
    const float half[6] = {c0, c0, c0, c0, c0, c0};
    for (const FacePair& pair : kPairs) {
        const float p[3] = {w[pair.u].x - w[0].x, w[pair.u].y - w[0].y, w[pair.u].z - w[0].z};
        const float q[3] = {w[pair.v].x - w[0].x, w[pair.v].y - w[0].y, w[pair.v].z - w[0].z};
        const float n[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
        const bool second = n[0] * light[0] + n[1] * light[1] + n[2] * light[2] >= 0.0f;
        const int32_t* face = second ? pair.second : pair.first;
        if (!RoomForSquare()) return;
        ScreenVertex* q0 = pools.vertices.Take(4);
        for (int32_t i = 0; i < 4; ++i) q0[i] = w[face[i]];
        NewTriangle(q0, q0 + 1, q0 + 2, half);
        NewTriangle(q0, q0 + 2, q0 + 3, half);
    }
    for (ScreenVertex* v = firstVertex; v < pools.vertices.cursor; ++v) {
        const float ground = GetTerrainHeight(v->x, v->z);
        const float d = ground - v->y;
        v->x += d * light[0] / light[1];
        v->y = ground;
        v->z += d * light[2] / light[1];
    }
    Queue(firstRecord, 6, firstVertex, &gShadowList);
}

const TextureImage* ShadowDecalImage() {
    return &kShadowImage;
}

const TextureImage* LightDecalImage() {
    return &kLightImage;
}

void DrawShadowPolygons() {
    plat::Voodoo3D& card = DecalState();
    card.SetConstantColor(0);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Constant, false);
    DrawDecals(card, gShadowList, [](plat::VVertex& c, float, float) { c.a = kDecalAlpha; });
}

void DrawLightSpots() {
    plat::Voodoo3D& card = DecalState();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Iterated,
                         CombineOther::Texture, false);
    card.SetTextureFilter(plat::TexFilter::Point);
    // Without the spot texture the spots would take whatever texture the card had bound.
    if (gSpotTexture && gSpotList) {
        if (!gSpotTexture->resident) DownloadTexture(gSpotTexture);
        gSpotTexture->frameStamp = gTextureFrame;
        card.SetTextureSource(gSpotTexture->startAddress, gSpotTexture->info);
        DrawDecals(card, gSpotList, [](plat::VVertex& c, float u, float v) {
            c.a = kDecalAlpha;
            c.sow = u * c.oow;
            c.tow = v * c.oow;
        });
    }
    card.SetDepthBias(0);
    card.SetTextureFilter(plat::TexFilter::Bilinear);
}

void DrawLightPolygons() {
    plat::Voodoo3D& card = DecalState();
    card.SetConstantColor(0xFFFFFFFFu);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Constant, false);
    DrawDecals(card, gLightList, [](plat::VVertex& c, float u, float v) { c.a = (u + v) * 0.25f; });
}
