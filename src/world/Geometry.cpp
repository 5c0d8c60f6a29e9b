#include "world/Geometry.h"

#include <cmath>

#include "render/AngleTables.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "units/AI.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"
#include "world/Targeting.h"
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

void PointToOverheadCell(const float* point, int32_t* column, int32_t* row) {
    *column = 48 - static_cast<int32_t>(point[0] * 10.0f / kWorldSize);
    *row = static_cast<int32_t>(point[2] * 10.0f / kWorldSize) + 29;
}

void WorldToOverheadCell(const BasicObject* object, int32_t* column, int32_t* row) {
    PointToOverheadCell(object->m_position, column, row);
}

int32_t HeadingFromVector(float a, float b) {
    return AngleFromVector(a, b);
}

void AimAnglesAt(int32_t* yaw, int32_t* pitch, const float* point, const BasicObject* object) {
    float fromY = object->m_position[1];
    if (object->m_flags & kFlagAimFromOffset) {
        if (const AI* unit = dynamic_cast<const AI*>(object)) fromY += unit->m_heightOffset;
    }
    const float dx = point[0] - object->m_position[0];
    const float dy = point[1] - fromY;
    float dz = point[2] - object->m_position[2];
    float s = std::sqrt(dx * dx + dz * dz);
    if (dz == 0.0f) dz = 0.01f;
    if (s == 0.0f) s = 0.01f;
    *yaw = AngleFromVector(dx, dz) & 0x7ff;
    const int32_t g = AngleFromVector(dy, s) & 0x7ff;
    *pitch = g <= 1024 ? -g : 2048 - g;
}

float GetTerrainCellValue(float x, float z) {
    if (!gTerrainCells) return 0.0f;
    // Truncation rounds toward zero, so negative points step one back to the cell they lie in.
    const auto cell = [](float v) {
        if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
        const int32_t i = static_cast<int32_t>(v);
        return ((v < 0.0f ? i - 1 : i) >> kCellShift) & (kTerrainSize - 1);
    };
    return static_cast<float>(TerrainCellAt(cell(x), cell(z)).height);
}

namespace {

constexpr float kNearOne = 0.9f;
constexpr float kFineScale = 20479.996f;

int32_t Fine(float v) {
    int32_t i = static_cast<int32_t>(v * kFineScale);
    if (i < 0) i = 0;
    if (i > 2048) i = 2048;
    return gArcSinFineTable[i];
}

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

int32_t ArcCos(float v) {
    if (v > kNearOne) return 512 - Fine(v - kNearOne);
    if (v < -kNearOne) return Fine(-kNearOne - v) + 512;
    return 512 - Coarse(v);
}

int32_t Signed(int32_t a) {
    a &= 0x7ff;
    return a > 1024 ? a - 2048 : a;
}

// Yaw and pitch; returns the pitch's cosine (0 when looking straight up or down).
float YawPitch(const Matrix34* m, int32_t* yaw, int32_t* pitch) {
    int32_t p = NegArcSin(m->m[1][2]);
    if (m->m[1][1] < 0.0f) p = 1024 - p;
    p = Signed(p);
    *pitch = p;
    const float c = CosOf(p);
    if (c == 0.0f) {
        int32_t y = NegArcSin(m->m[2][0]);
        if (m->m[0][0] < 0.0f) y = 1024 - y;
        *yaw = y & 0x7ff;
        return c;
    }
    const float s = m->m[0][2] / c;
    int32_t y;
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
