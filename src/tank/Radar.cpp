/*
 * Draws the round radar: a map picture turned with the view, blips for nearby objects and the
 * navigation points. DrawRadar picks the viewer, has DrawRadarMap fill gRadarImage and draw it as
 * a polygon, then walks the grid squares in range and puts objects on the disc through
 * PlaceOnRadar. SetRadarPlace and SetRadarRange set the geometry these steps share. BuildRadarMask
 * must have run with kMapTextureSide or no map is drawn, and with the size given to SetRadarPlace
 * for the blips to fit the map.
 */
#include "tank/Radar.h"

#include <cmath>
#include <cstring>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/SineTable.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/PolygonRecord.h"
#include "render/ViewPose.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/HudTarget.h"
#include "tank/NavPoints.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

int32_t gRadarRange = kRadarRangeStart, gRadarHalfRange = kRadarRangeStart / 2;
// Left and top are the centre less 64, half of a 128-pixel square; SetRadarPlace keeps the same
// relation.
int32_t gRadarCentreX = 505, gRadarCentreY = 423, gRadarLeft = 441, gRadarTop = 359;

namespace {

constexpr float kWorldSpan = 131072.0f;
constexpr int32_t kRadarSides = 32;
constexpr uint8_t kGridColour = 110;
constexpr uint8_t kNorthColour = 246;
constexpr int32_t kWhite = 255;
constexpr int32_t kNavCircleRadius = 10;

uint8_t* gRadarImage = nullptr;
uint8_t* gRadarMask = nullptr;
int32_t gMaskSize = 0;
int32_t gPlaceSize = kRadarSize;

// The letter N stamped into the image, one row a string.
constexpr const char* kNorthRows[6] = {"XX   XX", "XX  XXX", "XX XXXX", "XXXX XX", "XXX  XX", "XX   XX"};

// Where a world point falls on the disc, unclipped: the fractions across (a) and down (b).
void RadarFractions(float x, float z, float viewerX, float viewerZ, int32_t yaw, float* a, float* b) {
    // With an even range, u and v are the offsets from the viewer as parts of the span, turned by
    // yaw about the middle at 0.5. At cosine 1 and sine 0, a point a quarter of the span further
    // along z has v 0.25 and lands at b 0.25; larger x and z move towards 0.
    const float span = static_cast<float>(gRadarRange) * static_cast<float>(kSquareUnits);
    const float half = static_cast<float>(gRadarHalfRange) * static_cast<float>(kSquareUnits);
    const float u = (x - viewerX + half) / span - 0.5f;
    const float v = (z - viewerZ + half) / span - 0.5f;
    const float c = CosOf(yaw), s = SinOf(yaw);
    *a = 0.5f - (c * u - s * v);
    *b = 0.5f - (c * v + s * u);
}

void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    GlideDrawLine2D(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                    static_cast<float>(y1), colour);
}

void Block(int32_t x, int32_t y, int32_t colour) {
    GlideFillRect2D(x - 1, y - 1, x + 1, y + 1, colour);
}

void Plus(int32_t x, int32_t y, int32_t colour) {
    Line(x - 1, y, x + 1, y, colour);
    Line(x, y - 1, x, y + 1, colour);
}

// An object of no side is white, which makes both blinking colours of DrawBlip equal and its blip
// steady.
int32_t RadarColourOf(const BasicObject* object) {
    const Player* side = SideOfId(object->m_id);
    return side ? side->m_colours[0] : kWhite;
}

void DrawBlip(const BasicObject* object, int32_t x, int32_t y, int32_t targetId) {
    const int32_t s = RadarColourOf(object);
    // c1 and c2 trade places every 6 ticks of a 12-tick cycle, so the parts drawn with them
    // alternate.
    const bool first = gFrameTick % 12 <= 5;
    const int32_t c1 = first ? s : kWhite, c2 = first ? kWhite : s;
    // Tested before the kind, so the target's diamond replaces its usual shape. An id of 0 means
    // no target.
    if (targetId && object->m_id == targetId) {
        Line(x, y - 3, x + 3, y, s);
        Line(x + 3, y, x, y + 3, s);
        Line(x, y + 3, x - 3, y, s);
        Line(x - 3, y, x, y - 3, s);
        GlideDrawPoint2D(x, y, c2);
        return;
    }
    switch (object->m_kind) {
    case kKindSoldier:
        GlideDrawPoint2D(x, y, c1);
        return;
    case kKindWraith:
        Line(x, y - 1, x, y, s);
        Line(x - 1, y, x - 1, y + 1, s);
        Line(x + 1, y, x + 1, y + 1, s);
        return;
    case kKindPowerUp:
        Line(x - 1, y, x, y - 1, c1);
        Line(x, y + 1, x + 1, y, c1);
        Line(x - 1, y - 1, x + 1, y + 1, c2);
        Line(x - 1, y + 1, x + 1, y - 1, c2);
        return;
    case kKindEnergyBuilding:
        Plus(x, y, s);
        GlideDrawPoint2D(x + 1, y + 1, c2);
        GlideDrawPoint2D(x - 1, y - 1, c2);
        GlideDrawPoint2D(x - 1, y + 1, c1);
        GlideDrawPoint2D(x + 1, y - 1, c1);
        return;
    case kKindCitadelTurret:
        Block(x, y, c1);
        Line(x - 1, y, x + 1, y, c2);
        Line(x, y - 1, x, y + 1, c2);
        return;
    case kKindTeleporterPad:
        Block(x, y, kWhite);
        GlideDrawPoint2D(x, y, 0);
        return;
    default:
        break;
    }
    // Only kinds without a case of their own get here, and either flag is enough for the block.
    if (object->m_flags & (kFlagReportsAttacks | kFlagHardPoint)) {
        Block(x, y, s);
        GlideDrawPoint2D(x, y, kWhite);
        return;
    }
    Plus(x, y, c1);
    GlideDrawPoint2D(x, y, c2);
}

void DrawNavPoints(float viewerX, float viewerZ, int32_t yaw) {
    static constexpr int32_t kPairs[kNavPointCount][2] = {
        {246, 250}, {40, 120}, {156, 148}, {176, 162}, {94, 84}};
    const float size = static_cast<float>(gPlaceSize);
    // Two pixels inside the rim, so 62 for a size of 128.
    const float reach = size / 2.0f - 2.0f;
    for (int32_t i = 0; i < kNavPointCount; ++i) {
        // An x of -1 marks an entry with no point set.
        if (gNavPoints[i][0] == -1.0f) continue;
        float a, b;
        // A navigation point's x runs against the world's x, so it is mirrored across the world
        // first.
        RadarFractions(kWorldSpan - gNavPoints[i][0], gNavPoints[i][1], viewerX, viewerZ, yaw, &a, &b);
        float dx = a * size - size / 2.0f, dy = b * size - size / 2.0f;
        const int32_t colour = kPairs[i][(gFrameTick & 8) ? 1 : 0];
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= reach) {
            const int32_t x = gRadarLeft + static_cast<int32_t>(a * size);
            const int32_t y = gRadarTop + static_cast<int32_t>(b * size);
            Line(x - 2, y - 2, x + 2, y + 2, colour);
            Line(x + 2, y - 2, x - 2, y + 2, colour);
        } else {
            // A point beyond the disc keeps its direction but is pulled back to the rim. With
            // reach 62, an offset of (93, 124) has distance 155, is scaled by 0.4 and ends at (37,
            // 49).
            dx *= reach / distance;
            dy *= reach / distance;
            GlideDrawCircle2D(gRadarCentreX + static_cast<int32_t>(dx),
                              gRadarCentreY + static_cast<int32_t>(dy), kNavCircleRadius, colour);
        }
    }
}

} // namespace

void SetRadarPlace(int32_t centreX, int32_t centreY, int32_t size) {
    gPlaceSize = size;
    gRadarCentreX = centreX;
    gRadarCentreY = centreY;
    gRadarLeft = centreX - size / 2;
    gRadarTop = centreY - size / 2;
}

void SetRadarRange(int32_t range) {
    gRadarRange = range < kRadarRangeMin ? kRadarRangeMin : range > kRadarRangeMax ? kRadarRangeMax : range;
    // RadarFractions and the grid walk in DrawRadar both use the half, so it has to follow the
    // range.
    gRadarHalfRange = gRadarRange / 2;
    InvalidateMapTexture();
}

void ZoomRadarOut() {
    // A step of 2 changes the half range by exactly one square, until the limits cut it short.
    SetRadarRange(gRadarRange + 2);
}

void ZoomRadarIn() {
    SetRadarRange(gRadarRange - 2);
}

void BuildRadarMask(int32_t size) {
    // The old buffers go first, so the mask can be rebuilt at will; a size of zero or less just
    // leaves none.
    FreeRadarMask();
    if (size <= 0) return;
    const size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(size);
    gRadarImage = static_cast<uint8_t*>(GameAlloc(bytes));
    gRadarMask = static_cast<uint8_t*>(GameAlloc(bytes));
    // Both buffers or neither: if one allocation fails, the other is given back and gMaskSize
    // stays 0.
    if (!gRadarImage || !gRadarMask) {
        FreeRadarMask();
        return;
    }
    gMaskSize = size;
    std::memset(gRadarImage, 0, bytes);
    const int32_t half = size / 2;
    // Offsets run from the middle pixel. For size 4 they go from -2 to 1: the corner (-2, -2)
    // gives 8 > 4 and is 0, while (1, 1) gives 2 and is 255.
    for (int32_t j = -half; j < size - half; ++j)
        for (int32_t i = -half; i < size - half; ++i)
            gRadarMask[(j + half) * size + (i + half)] = i * i + j * j <= half * half ? 255 : 0;
}

void FreeRadarMask() {
    GameFree(gRadarImage);
    GameFree(gRadarMask);
    gRadarImage = gRadarMask = nullptr;
    gMaskSize = 0;
}

// Null while no mask is built; a pointer from here is good only until the next BuildRadarMask or
// FreeRadarMask.
const uint8_t* RadarMask() {
    return gRadarMask;
}

const uint8_t* RadarImage() {
    return gRadarImage;
}

// Returns 1 for a point on the disc; otherwise returns 0 and leaves sx and sy unwritten, so
// callers must test the result first.
int32_t PlaceOnRadar(float x, float z, float viewerX, float viewerZ, int32_t yaw, int32_t* sx, int32_t* sy) {
    float a, b;
    RadarFractions(x, z, viewerX, viewerZ, yaw, &a, &b);
    if (a < 0.0f || a > 1.0f || b < 0.0f || b > 1.0f) return 0;
    const float size = static_cast<float>(gPlaceSize);
    const int32_t px = gRadarLeft + static_cast<int32_t>(a * size);
    const int32_t py = gRadarTop + static_cast<int32_t>(b * size);
    const int32_t dx = px - gRadarCentreX, dy = py - gRadarCentreY, half = gPlaceSize / 2;
    // The square test above still lets the corners through. With size 128, fractions of 0.1 and
    // 0.1 give offsets of -52 and -52, and 5408 > 4096 rejects them.
    if (dx * dx + dy * dy > half * half) return 0;
    *sx = px;
    *sy = py;
    return 1;
}

void DrawRadarMap(int32_t centreX, int32_t centreY, int32_t yaw, float viewerX, float viewerZ, float range) {
    if (!gRadarImage || gMaskSize != kMapTextureSide) return;
    const int32_t size = gMaskSize;
    const OverlayMapTexture& map = gGohScreenTexture;
    const int32_t w = map.texBits ? map.width : 0, h = map.texBits ? map.height : 0;
    // The viewer's image point and the window round it, stepped in 16.16 fixed point.
    const int32_t cx = w - static_cast<int32_t>(static_cast<float>(w) * viewerX / kWorldSpan);
    const int32_t cy = h - static_cast<int32_t>(static_cast<float>(h) * viewerZ / kWorldSpan);
    // The world is 2 to the 17th units wide, so a shift by 18 gives half the range in map pixels.
    // A range of 32768 on a map 256 wide gives 32, a window of 64 pixels.
    const int32_t hx = static_cast<int32_t>(range * static_cast<float>(w)) >> 18;
    const int32_t hy = static_cast<int32_t>(range * static_cast<float>(h)) >> 18;
    // That window of 64 spread over a size of 128 steps half a map pixel at a time, 32768 in fixed
    // point.
    const int32_t stepX = (2 * hx << 16) / size, stepY = (2 * hy << 16) / size;
    int32_t fy = (cy - hy) << 16;
    for (int32_t row = 0; row < size; ++row, fy += stepY) {
        const int32_t iy = fy >> 16;
        int32_t fx = (cx - hx) << 16;
        uint8_t* out = gRadarImage + row * size;
        for (int32_t column = 0; column < size; ++column, fx += stepX) {
            const int32_t ix = fx >> 16;
            if (ix >= 0 && ix < w && iy >= 0 && iy < h)
                out[column] = map.texBits[iy * w + ix];
            else
                out[column] = (row % 8 == 4 || column % 8 == 4) ? kGridColour : 0;
        }
    }
    // Stamped after the loop, which rewrites the whole image. For size 128 the letter takes rows
    // 110 to 115 and columns 60 to 66.
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 0; c < 7; ++c)
            if (kNorthRows[r][c] == 'X')
                gRadarImage[(size - 18 + r) * size + size / 2 - 4 + c] = kNorthColour;

    ScreenVertex vertices[kRadarSides];
    ScreenVertex* corners[kRadarSides];
    float coords[2 * kRadarSides];
    const float radius = static_cast<float>(size / 2);
    for (int32_t i = 0; i < kRadarSides; ++i) {
        // Only the screen corners turn with yaw; the texture coordinates below keep the plain
        // angle, so the picture and its letter rotate without being redrawn at an angle. 32
        // corners 64 units apart make a full turn of 2048.
        const int32_t angle = yaw + 64 * i;
        vertices[i] = ScreenVertex{static_cast<float>(centreX) + radius * SinOf(angle),
                                   static_cast<float>(centreY) - radius * CosOf(angle), 0.0f, 0.0f};
        corners[i] = &vertices[i];
        coords[2 * i] = (SinOf(64 * i) + 1.0f) * 128.0f;
        coords[2 * i + 1] = (CosOf(64 * i) + 1.0f) * 128.0f;
    }
    const TextureImage texture{static_cast<int16_t>(size), static_cast<int16_t>(size), gRadarImage};
    PolygonRecord polygon{};
    polygon.vertexCount = kRadarSides;
    polygon.vertices = corners;
    polygon.flags = kPolyTextured;
    polygon.coords = coords;
    polygon.texture = &texture;
    GlideDrawMapTexture(&polygon, static_cast<int32_t>(viewerX), static_cast<int32_t>(viewerZ));
}

void DrawRadar() {
    auto* local = LocalHumanSide();
    // The viewed object comes before the side's own Wraith; with neither, nothing is drawn.
    BasicObject* viewer = local ? (local->m_viewed ? local->m_viewed : local->m_wraith) : nullptr;
    if (!viewer) return;
    const auto* mover = dynamic_cast<const Mover*>(viewer);
    // A Mover is taken where it is drawn, and the map, blips and navigation points all use this
    // one origin.
    const float* at = mover ? mover->m_drawnPosition : viewer->m_position;
    const float vx = at[0], vz = at[2];
    const int32_t yaw = gCurrentView ? gCurrentView->m_yaw : 0;
    PushFullScreenClip();
    DrawRadarMap(gRadarCentreX, gRadarCentreY, yaw, vx, vz,
                 static_cast<float>(gRadarRange) * static_cast<float>(kSquareUnits));

    int32_t targetId = 0;
    HudTarget(&targetId);
    const int32_t squareX = static_cast<int32_t>(vx) / kSquareUnits,
                  squareZ = static_cast<int32_t>(vz) / kSquareUnits;
    const auto clampSquare = [](int32_t v) {
        return v < 0 ? 0 : v >= kSquaresPerSide ? kSquaresPerSide - 1 : v;
    };
    // The squares only narrow the search to a block round the viewer, and PlaceOnRadar cuts it to
    // the disc. Clamping keeps the grid index in range: with squareX 3 and a half range of 8, ix
    // runs from 0 to 11.
    for (int32_t ix = clampSquare(squareX - gRadarHalfRange); ix <= clampSquare(squareX + gRadarHalfRange);
         ++ix)
        for (int32_t iz = clampSquare(squareZ - gRadarHalfRange);
             iz <= clampSquare(squareZ + gRadarHalfRange); ++iz)
            for (const ListNode* n = gWorldGrid.m_ground[ix * kSquaresPerSide + iz].m_next; n;
                 n = n->m_next) {
                const auto* o = static_cast<const BasicObject*>(n);
                if (o->m_flags & (kFlagNeverTarget | kFlagHidden)) continue;
                const float* p = o->m_position;
                // The local Wraith uses its drawn position like the viewer does, so its blip
                // doesn't drift from the middle when it is the viewer.
                if (o == local->m_wraith)
                    if (const auto* m = dynamic_cast<const Mover*>(o)) p = m->m_drawnPosition;
                int32_t x, y;
                if (PlaceOnRadar(p[0], p[2], vx, vz, yaw, &x, &y)) DrawBlip(o, x, y, targetId);
            }
    // Drawn last, so the navigation marks lie over the map and the blips.
    DrawNavPoints(vx, vz, yaw);
    PopClipRect();
}
