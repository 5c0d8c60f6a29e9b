#include "render/SkyLayer.h"

#include <algorithm>
#include <cmath>

#include "frame/Display.h"
#include "frame/Matrix34.h"
#include "frame/SineTable.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/ModelSubmit.h"
#include "render/SkyTexture.h"
#include "render/ViewMatrix.h"
#include "render/ViewPose.h"

int32_t gSkyLayerEnabled = 0;
float gCloudOffset = 0.0f;

namespace {

constexpr float kSkyRepeat = 200000.0f;    // world units for one texture width
constexpr float kTexelsPerUnit = 0.00128f; // 256 / 200000
constexpr float kSkyHalfWidth = 20000.0f;
constexpr float kSkyStep = 8000.0f;
constexpr float kSkyHeight = 1500.0f;
constexpr int32_t kSkyTilt = 100; // about 17.6 degrees
// Textured, with its pairs divided by depth: what the submission makes of every quad. The quads carry
// it from the start, since near clipping takes a corner's pair along only for a textured polygon: a
// quad cut there without it would run its new corners into the next quad's pairs.
constexpr uint32_t kSkyQuadFlags = kPolyTextured | kPolyPerspective;

float FloorMod(float value, float period) {
    return value - std::floor(value / period) * period;
}

} // namespace

void SetSkyLayerEnabled(int32_t flag) {
    gSkyLayerEnabled = flag;
}

void ResetCloudDrift() {
    gCloudOffset = 0.0f;
}

void SkyTextureOrigin(const float* eye, float* s0, float* t0) {
    *s0 = FloorMod(eye[0], kSkyRepeat) * kTexelsPerUnit + gCloudOffset;
    *t0 = FloorMod(eye[2], kSkyRepeat) * kTexelsPerUnit + gCloudOffset;
}

void AdvanceSkyScroll() {
    gCloudOffset += 0.1f;
    if (gCloudOffset > 256.0f) gCloudOffset -= 256.0f;
}

PolygonRecord* BuildSkyLayer() {
    AdvanceSkyScroll();
    // Without the sky's mesh (its picture did not load) there is nothing to draw.
    if (!gSkyMesh.polygons) return nullptr;
    const float* eye = gViewPyramid.eye;
    float s0, t0;
    SkyTextureOrigin(eye, &s0, &t0);
    const float s1 = s0 + 256.0f, t1 = t0 + 256.0f;
    for (int32_t q = 0; q < kSkyQuads; ++q) {
        float* pairs = gSkyMesh.pairs + 8 * q;
        const float quad[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
        std::copy(quad, quad + 8, pairs);
        PolygonRecord& polygon = gSkyMesh.polygons[q];
        polygon = PolygonRecord{};
        polygon.flags = kSkyQuadFlags;
        polygon.vertexCount = 4;
        polygon.vertices = gSkyMesh.corners + 4 * q;
        polygon.coords = pairs;
    }
    for (int32_t r = 0; r < kSkyGrid; ++r)
        for (int32_t c = 0; c < kSkyGrid; ++c) {
            float* point = gSkyMesh.points[kSkyGrid * r + c];
            point[0] = eye[0] - kSkyHalfWidth + kSkyStep * c;
            point[1] = eye[1] + kSkyHeight;
            point[2] = eye[2] - kSkyHalfWidth + kSkyStep * r;
        }

    // A tilt about the view's rolled x axis, applied after the view transform.
    Matrix34 tilt;
    MakeSkyTilt(gCurrentView ? gCurrentView->m_roll : 0, &tilt);
    Matrix34 composite;
    MultiplyMatrix34(&composite, &tilt, &gViewMatrix);

    // The frame's own object polygons are already in the frame list; the sky borrows the list.
    PolygonRecord* const frameObjects = gObjectPolygonList;
    gObjectPolygonList = nullptr;
    SubmitModelPolygons(&composite, kSkyQuadFlags, static_cast<float>(gViewDistance - 512), nullptr, 0.0f,
                        gSkyMesh.points[0], gSkyMesh.work, kSkyGrid * kSkyGrid, gSkyMesh.polygons, kSkyQuads,
                        nullptr, nullptr);
    PolygonRecord* const sky = gObjectPolygonList;
    gObjectPolygonList = frameObjects;
    return sky;
}

int32_t SkyDepthShift(const PolygonRecord* polygon) {
    const int32_t count = std::min(polygon->vertexCount, kSkyMaxCorners);
    float nearest = 0.0f, farthest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float oow = polygon->vertices[i]->z;
        if (!(oow > 0.0f && oow < 1.0f)) return kNoSkyDepthShift;
        nearest = i == 0 ? oow : std::max(nearest, oow);
        farthest = i == 0 ? oow : std::min(farthest, oow);
    }
    if (count < 3) return kNoSkyDepthShift;
    // The nearest corner's 1/w lands in [2^14, 2^15) of the card's 16.32 fixed point: every pixel then
    // lies in the fraction's lowest 16 bits, which the card takes as its farthest depth, even after
    // the rounding of its steps across the whole screen (under 600 units).
    int32_t exponent = 0;
    std::frexp(nearest, &exponent);
    const int32_t shift = exponent + 17;
    if (std::ldexp(farthest, 32 - shift) < kSkyDepthFloor) return kNoSkyDepthShift;
    return shift;
}

bool SkyFitsBehindCover(const PolygonRecord* sky) {
    for (const PolygonRecord* polygon = sky; polygon; polygon = polygon->next)
        if (SkyDepthShift(polygon) == kNoSkyDepthShift) return false;
    return true;
}

void DrawSkyPolygons(PolygonRecord* sky, SkyPass pass) {
    plat::Voodoo3D& card = GameCard();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One, plat::CombineLocal::Constant,
                         plat::CombineOther::Texture, false);
    card.SetAlphaBlend(false);
    card.SetAlphaCombine(plat::CombineFn::Zero, plat::CombineFactor::Zero, plat::CombineLocal::Constant,
                         plat::CombineOther::Constant, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    // Under everything it passes wherever the view was cleared; drawn after the cover it passes only
    // where its own depth, the farthest, equals what the clear left.
    card.SetDepthFunction(pass == kSkyFirst ? plat::Cmp::Less : plat::Cmp::Equal);
    card.SetDepthMask(false); // everything else covers the sky
    card.SetDither(true);

    if (gSkyTexture) {
        if (!gSkyTexture->resident) DownloadTexture(gSkyTexture);
        gSkyTexture->frameStamp = gTextureFrame;
        card.SetTextureSource(gSkyTexture->startAddress, gSkyTexture->info);
    }
    card.SetTextureClamp(plat::TexClamp::Wrap, plat::TexClamp::Wrap);
    plat::VVertex corners[kSkyMaxCorners];
    for (const PolygonRecord* polygon = sky; polygon; polygon = polygon->next) {
        const int32_t count = std::min(polygon->vertexCount, kSkyMaxCorners);
        // 1/w and the coordinates over it scaled alike by a power of two: the texels are the same.
        const int32_t shift = pass == kSkyFirst ? 0 : -SkyDepthShift(polygon);
        for (int32_t i = 0; i < count; ++i) {
            const ScreenVertex* vertex = polygon->vertices[i];
            corners[i] = plat::VVertex{};
            corners[i].x = SnapSixteenth(vertex->x);
            corners[i].y = SnapSixteenth(vertex->y);
            corners[i].oow = std::ldexp(vertex->z, shift);
            corners[i].sow = polygon->coords ? std::ldexp(polygon->coords[2 * i], shift) : 0.0f;
            corners[i].tow = polygon->coords ? std::ldexp(polygon->coords[2 * i + 1], shift) : 0.0f;
        }
        GlideDrawPolygon(count, corners);
    }
    card.SetTextureClamp(plat::TexClamp::Clamp, plat::TexClamp::Clamp);
}

void DrawSkyLayer() {
    DrawSkyPolygons(BuildSkyLayer(), kSkyFirst);
}

void MakeSkyTilt(int32_t roll, Matrix34* out) {
    const float sr = SinOf(roll), cr = CosOf(roll), s = SinOf(kSkyTilt), c = CosOf(kSkyTilt);
    *out = Matrix34{{{cr * cr + c * sr * sr, c * cr * sr - sr * cr, -s * sr, 0.0f},
                     {sr * cr * (c - 1.0f), sr * sr + c * cr * cr, -s * cr, 0.0f},
                     {s * sr, s * cr, c, 0.0f}}};
}
