/*
 * Draws an upright beam as six shaded quads laid out directly in screen space. SetSize stores the
 * width and height, and Draw projects the beam's foot on the terrain, builds two rows of seven
 * vertices around it and queues the quads. The vertices and quads live in the object and are
 * rewritten on each draw that gets past the depth test.
 */
#include "objects/KsatStrikeArt.h"

#include <algorithm>

#include "frame/SineTable.h"
#include "render/DLights.h"
#include "render/FrameRender.h"
#include "render/PolyList2D.h"
#include "render/RenderPools.h"
#include "render/Terrain.h"
#include "render/ViewMatrix.h"
#include "render/ViewPose.h"
#include "world/TickLoop.h"

namespace {

constexpr float kRestWidth = 1000.0f;
constexpr float kRestHeight = 10000.0f;
// The strip's columns across the width, in half-widths.
constexpr float kColumns[7] = {-1.0f, -0.8f, -0.4f, 0.0f, 0.4f, 0.8f, 1.0f};
// Vertices 0 to 6 are the upper row, and i + 7 is the same column in the lower one. Each quad
// lists its outer column first and its inner column second, which lets Draw shade corners 0 and 1
// as outer and 2 and 3 as inner on both halves.
constexpr int16_t kQuadCorners[KsatStrikeArt::kQuads][4] = {{7, 0, 1, 8},   {8, 1, 2, 9},   {9, 2, 3, 10},
                                                            {4, 11, 10, 3}, {5, 12, 11, 4}, {6, 13, 12, 5}};
constexpr uint32_t kOuterFlags = 0x818; // translucent, depth written
constexpr uint32_t kInnerFlags = 0x20000018;
constexpr float kNearestDepth = 410.0f;
constexpr float kGlow = 15.0f;
constexpr uint8_t kRim = 17, kEdge = 31, kCore = 191;
constexpr uint8_t kFlickerBase = 176;

// The point of the line through a and b at height y; a level line keeps a's x.
void OnLineAtY(const ScreenVertex& a, const ScreenVertex& b, float y, ScreenVertex* out) {
    const float dy = b.y - a.y;
    const float k = dy != 0.0f ? (b.x - a.x) / dy : 0.0f;
    out->x = a.x + k * (y - a.y);
    out->y = y;
}

int16_t ScreenEdge(float v) {
    // Edges can lie far off screen, and converting a float outside the int16_t range is undefined,
    // so it is clamped first.
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

void Between(const ScreenVertex& a, const ScreenVertex& b, float f, ScreenVertex* out) {
    out->x = a.x + f * (b.x - a.x);
    out->y = a.y + f * (b.y - a.y);
}

} // namespace

KsatStrikeArt::KsatStrikeArt() {
    SetSize(kRestWidth, kRestHeight);
    for (int32_t q = 0; q < kQuads; ++q) {
        Polygon2D& p = m_quads[q];
        p.count = 4;
        for (int32_t i = 0; i < 4; ++i) p.corners[i] = kQuadCorners[q][i];
        p.flags = (q == 0 || q == kQuads - 1) ? kOuterFlags : kInnerFlags;
    }
}

Art* KsatStrikeArt::Clone() const {
    auto* copy = new KsatStrikeArt();
    *copy = *this;
    // The plain copy also takes the source's pointers. They are cleared so the clone never refers
    // to the source's vertices or list; Draw sets the vertices again.
    for (Polygon2D& p : copy->m_quads) {
        p.vertices = nullptr;
        p.next = nullptr;
    }
    return copy;
}

void KsatStrikeArt::SetSize(float width, float height) {
    m_width = width;
    m_height = height;
    for (int32_t i = 0; i < 7; ++i) {
        const float x = kColumns[i] * 0.5f * width;
        m_points[i][0] = m_points[i + 7][0] = x;
        m_points[i][1] = -height / 2.0f;
        m_points[i + 7][1] = height / 2.0f;
        m_points[i][2] = m_points[i + 7][2] = 0.0f;
    }
}

void KsatStrikeArt::Draw() {
    const int32_t roll = gCurrentView ? (gCurrentView->m_roll & 0x7ff) : 0;
    // Half the roll, negated and wrapped: a roll of 200 gives 1948. Adding 512, a quarter turn,
    // makes the sine table yield the cosine.
    const int32_t t = (-(roll / 2)) & 0x7ff;
    const float s = SinOf(t), c = SinOf(t + 512);
    float foot[3] = {m_modelMatrix.m[0][3], 0.0f, m_modelMatrix.m[2][3]};
    foot[1] = GetTerrainHeight(foot[0], foot[2]);
    AddDLight(foot, m_width, kGlow);
    float v[3];
    for (int r = 0; r < 3; ++r)
        v[r] = gViewMatrix.m[r][0] * foot[0] + gViewMatrix.m[r][1] * foot[1] + gViewMatrix.m[r][2] * foot[2] +
               gViewMatrix.m[r][3];
    const float vz = v[2];
    // The light is added before this return, so the ground still glows when the beam is too near
    // to draw. The limit also keeps the division below away from 0.
    if (vz <= kNearestDepth) return;
    const ViewWindow& view = gViewWindow;
    const float e = view.focal / vz;
    const float px = view.centreX - v[0] * e, py = view.centreY - v[1] * e * view.aspect;
    const float w = 0.5f * m_width * e, h = 0.5f * m_height * e * view.aspect;
    const float ax = w * c, ay = w * s, lx = h * s, ly = -h * c;
    ScreenVertex* S = m_screen;
    S[0] = {px - ax + lx, py - ay + ly, 0, 0};
    S[6] = {px + ax + lx, py + ay + ly, 0, 0};
    S[7] = {px - ax - lx, py - ay - ly, 0, 0};
    S[13] = {px + ax - lx, py + ay - ly, 0, 0};
    // Over the view's whole height, each long edge keeping to its own line.
    const ScreenVertex top0 = S[0], top6 = S[6];
    OnLineAtY(top0, S[7], view.top, &S[0]);
    OnLineAtY(top6, S[13], view.top, &S[6]);
    OnLineAtY(top0, S[7], view.bottom, &S[7]);
    OnLineAtY(top6, S[13], view.bottom, &S[13]);
    for (int32_t row = 0; row <= 7; row += 7) {
        ScreenVertex* R = S + row;
        // The order matters: the middle comes first, columns 1 and 5 are taken from it, and 2 and
        // 4 from those. The fractions reproduce kColumns, as 0.2 of the way from -1 to 0 is -0.8.
        Between(R[0], R[6], 0.5f, &R[3]);
        Between(R[0], R[3], 0.19999999f, &R[1]);
        Between(R[3], R[6], 0.8f, &R[5]);
        Between(R[1], R[3], 0.5f, &R[2]);
        Between(R[3], R[5], 0.5f, &R[4]);
    }
    // The bulge toward the eye.
    const float d = m_width * 0.001f * 400.0f;
    const float depths[7] = {
        vz, vz - d * SinOf(170), vz - d * SinOf(341), vz - d, vz - d * SinOf(341), vz - d * SinOf(170), vz};
    for (int32_t i = 0; i < 7; ++i) {
        S[i].z = S[i + 7].z = 1.0f / depths[i];
        S[i].w = S[i + 7].w = 0.0f;
    }
    // The shade alternates between 176 and 177 every 8 ticks, and m2, halfway to the core, between
    // 183 and 184.
    const uint8_t m1 = static_cast<uint8_t>(kFlickerBase + ((gCurrentTick >> 3) & 1));
    const uint8_t m2 = static_cast<uint8_t>((m1 + kCore) / 2);
    const uint8_t shades[3][2] = {{kRim, kEdge}, {m1, m2}, {m2, kCore}};
    for (int32_t q = 0; q < kQuads; ++q) {
        // The right half mirrors the left: quads 0 to 5 use shade rows 0, 1, 2, 2, 1, 0.
        const uint8_t* shade = shades[q < 3 ? q : kQuads - 1 - q];
        Polygon2D& p = m_quads[q];
        p.vertices = m_screen;
        p.colours[0] = p.colours[1] = shade[0];
        p.colours[2] = p.colours[3] = shade[1];
        AppendPolyList2D(&p);
    }
    ScreenRect rect;
    rect.top = ScreenEdge(std::min(S[0].y, S[6].y));
    rect.bottom = ScreenEdge(std::max(S[7].y, S[13].y) + 1.0f);
    rect.left = ScreenEdge(std::min(S[0].x, S[7].x));
    rect.right = ScreenEdge(std::max(S[6].x, S[13].x) + 1.0f);
    AddScreenRect(foot, rect);
}
