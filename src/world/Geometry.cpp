/*
 * Turns world positions, directions and rotation matrices into the whole-number cells and angles
 * the game works with, and prices destroyed objects by kind. Angles come from two arcsine tables,
 * a coarse one for the full range and a fine one near the ends, and the matrix functions build on
 * those lookups. YawPitch does the shared part of the matrix work, and its returned cosine tells
 * MatrixToAngles whether a roll can be recovered.
 */
#include "world/Geometry.h"

#include "render/AngleTables.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"
#include "world/WorldGrid.h"

int32_t GetKillBounty(uint8_t kind) {
    switch (kind) {
    case kKindWraith:
    case kKindCitadelTurret:
        return 40;
    case kKindBomber:
        return 15;
    case kKindAav:
        return 20;
    case kKindConvoyTruck:
    case kKindSoldierGenerator:
    case kKindInfantryUpgrade:
    case kKindInfantryBooster:
        return 50;
    case kKindTankGenerator:
    case kKindTankUpgrade:
    case kKindTankBooster:
        return 80;
    case kKindAavGenerator:
    case kKindAavUpgrade:
    case kKindAavBooster:
    case kKindEnergyBuilding:
    case kKindKsatDish:
        return 90;
    case kKindBomberGenerator:
    case kKindBomberUpgrade:
    case kKindBomberBooster:
        return 100;
    default:
        return 10;
    }
}

namespace {

// Whole map cells from the world's edge to a coordinate, truncated toward zero: a value that is not a
// number counts as none, and the count is held at the int range.
int64_t OverheadCellsTo(float coordinate) {
    const float cells = coordinate * static_cast<float>(kOverheadCellsAcross) / kWorldSize;
    // Only a value that is not a number differs from itself.
    if (!(cells == cells)) return 0;
    // The bounds are tested as floats before the cast, because casting a float outside the int
    // range is undefined.
    if (cells >= 2147483648.0f) return INT32_MAX;
    if (cells <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(cells);
}

int32_t HeldToInt(int64_t value) {
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

} // namespace

// Cells 0 to 9 give columns 48 down to 39 and rows 29 up to 38. The sums are made in 64 bits and
// then clamped, so a count held at the int limit cannot overflow them.
void PointToOverheadCell(const float* point, int32_t* column, int32_t* row) {
    *column = HeldToInt(kOverheadLastLetter - OverheadCellsTo(point[0]));
    *row = HeldToInt(OverheadCellsTo(point[2]) + kOverheadFirstNumber);
}

void WorldToOverheadCell(const BasicObject* object, int32_t* column, int32_t* row) {
    PointToOverheadCell(object->m_position, column, row);
}

int32_t HeadingFromVector(float a, float b) {
    return AngleFromVector(a, b);
}

float GetTerrainCellValue(float x, float z) {
    if (!gTerrainCells) return 0.0f;
    // Truncation rounds toward zero, so negative points step one back to the cell they lie in.
    const auto cell = [](float v) {
        // Written as a negated test so that a value that is not a number also ends up in cell 0.
        if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
        const int32_t i = static_cast<int32_t>(v);
        // For example -0.5 truncates to 0, steps back to -1, and the shift and mask turn that into
        // the last cell of the grid.
        return ((v < 0.0f ? i - 1 : i) >> kCellShift) & (kTerrainSize - 1);
    };
    return static_cast<float>(TerrainCellAt(cell(x), cell(z)).height);
}

namespace {

constexpr float kNearOne = 0.9f;
constexpr float kFineScale = 20479.996f;

// Takes the distance past 0.9, not the value itself: the last 0.1 is spread over about 2048
// entries, and the clamp catches input beyond 1.
int32_t Fine(float v) {
    int32_t i = static_cast<int32_t>(v * kFineScale);
    if (i < 0) i = 0;
    if (i > 2048) i = 2048;
    return gArcSinFineTable[i];
}

// Maps -1, 0 and 1 to entries 0, 1024 and 2048.
int32_t Coarse(float v) {
    int32_t i = static_cast<int32_t>(v * 1024.0f + 1024.0f);
    if (i < 0) i = 0;
    if (i > 2048) i = 2048;
    return gArcSinTable[i];
}

int32_t ArcSin(float v) {
    if (v > kNearOne) return Fine(v - kNearOne);
    if (v < -kNearOne) return -Fine(-kNearOne - v);
    return Coarse(v);
}

} // namespace

int32_t ArcSinAngle(float v) {
    return ArcSin(v);
}

namespace {

int32_t NegArcSin(float v) {
    if (v < -kNearOne) return Fine(-kNearOne - v);
    if (v > kNearOne) return -Fine(v - kNearOne);
    return Coarse(-v);
}

// A quarter turn (512) less the arcsine. Below -0.9 the arcsine is the negated fine entry, so it
// is added instead.
int32_t ArcCos(float v) {
    if (v > kNearOne) return 512 - Fine(v - kNearOne);
    if (v < -kNearOne) return Fine(-kNearOne - v) + 512;
    return 512 - Coarse(v);
}

// Brings an angle into -1023 to 1024: 1536 becomes -512.
int32_t Signed(int32_t a) {
    a &= 0x7ff;
    return a > 1024 ? a - 2048 : a;
}

// Yaw and pitch; returns the pitch's cosine (0 when looking straight up or down).
float YawPitch(const Matrix34* m, int32_t* yaw, int32_t* pitch) {
    // This element is minus the sine of the pitch in the layout MakePoseMatrix writes, hence the
    // negated arcsine.
    int32_t p = NegArcSin(m->m[1][2]);
    // An upside-down pose is expressed as a pitch past the quarter turn. A roll of 1024 alone
    // comes back as yaw 1024, pitch 1024 and roll 0, which is the same rotation.
    if (m->m[1][1] < 0.0f) p = 1024 - p;
    p = Signed(p);
    *pitch = p;
    const float c = CosOf(p);
    // Looking straight up or down, yaw and roll turn about the same axis and cannot be told apart.
    // The whole turn is given to yaw, read from elements that the vanished cosine does not affect.
    if (c == 0.0f) {
        int32_t y = NegArcSin(m->m[2][0]);
        if (m->m[0][0] < 0.0f) y = 1024 - y;
        *yaw = y & 0x7ff;
        return c;
    }
    const float s = m->m[0][2] / c;
    int32_t y;
    // Within an eighth of a turn of the axis the sine gives the finer angle, beyond it the cosine
    // does; the sign of the other one then picks the correct half of the circle.
    if (s > -0.7071067f && s < 0.7071067f) {
        y = ArcSin(s);
        if (m->m[2][2] / c < 0.0f) y = 1024 - y;
    } else {
        y = ArcCos(m->m[2][2] / c);
        if (s < 0.0f) y = 2048 - y;
    }
    *yaw = y & 0x7ff;
    return c;
}

} // namespace

void MatrixToYawPitch(const Matrix34* m, int32_t* yaw, int32_t* pitch) {
    YawPitch(m, yaw, pitch);
}

void MatrixToAngles(const Matrix34* m, int32_t* yaw, int32_t* pitch, int32_t* roll) {
    const float c = YawPitch(m, yaw, pitch);
    if (c == 0.0f) {
        *roll = 0;
        return;
    }
    const float s = m->m[1][0] / c;
    int32_t r;
    if (s > -0.7071067f && s < 0.7071067f) {
        r = ArcSin(s);
        if (m->m[1][1] / c < 0.0f) r = 1024 - r;
    } else {
        r = ArcCos(m->m[1][1] / c);
        if (s < 0.0f) r = 2048 - r;
    }
    *roll = Signed(r);
}
