#include <gtest/gtest.h>

#include "WorldTestBase.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "units/AI.h"
#include "world/Geometry.h"
#include "world/LineTests.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/Targeting.h"

namespace {

// A unit placed in the grid; the side is the id's low bits.
class Trooper : public AI {
public:
    Trooper(int32_t side, uint32_t flags, float x, float y, float z, int32_t range = 0) {
        m_id = (7 << 6) | side;
        m_flags = flags;
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
        m_searchRange = range;
    }
};

constexpr uint32_t kGunner = uint32_t{kFlagUnit} | kFlagCanHitGround;

Trooper* Placed(int32_t side, uint32_t flags, float x, float z) {
    Trooper* t = new Trooper(side, flags, x, 0.0f, z);
    Register(t);
    return t;
}

} // namespace

TEST(Targeting, HostileNeedsEnemySideTargetableAndReach) {
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t j = 0; j < 6; ++j) gAlliances[i][j] = i == j;
    gAlliances[0][2] = 1; // side 0 counts side 2 a friend; side 2 does not return it
    struct Case {
        int32_t targetSide;
        uint32_t targetFlags;
        uint8_t targetKind;
        uint32_t attackerFlags;
        int32_t hostile;
    } cases[] = {
        {1, kFlagUnit, 0, kFlagCanHitGround, 1},
        {1, kFlagTargetable, 0, kFlagCanHitGround, 1},
        {0, kFlagUnit, 0, kFlagCanHitGround, 0},           // own side
        {2, kFlagUnit, 0, kGunner | kFlagCanHitFlying, 0}, // allied, though in reach
        {1, 0, 0, kFlagCanHitGround, 0},                   // not a target
        {1, 0, kKindWraith, kFlagCanHitGround, 1},         // the Wraith always is
        {1, uint32_t{kFlagUnit} | kFlagFlying, 0, kFlagCanHitGround, 0},
        {1, uint32_t{kFlagUnit} | kFlagFlying, 0, kFlagCanHitFlying, 1},
        {1, kFlagUnit, 0, kFlagCanHitFlying, 0},
        {40, kFlagUnit, 0, kFlagCanHitGround, 1}, // an id naming no side is nobody's ally
    };
    for (const Case& c : cases) {
        Thing target(c.targetKind, c.targetFlags, 10, 10);
        target.m_id = (3 << 6) | c.targetSide;
        Thing attacker(0, c.attackerFlags, 20, 20);
        attacker.m_id = (4 << 6) | 0;
        EXPECT_EQ(IsHostileTarget(&target, &attacker), c.hostile) << c.targetSide << " " << c.targetFlags;
    }
    Thing enemy(0, kFlagUnit, 1, 1);
    enemy.m_id = 2;
    gAlliances[0][2] = 0;
    EXPECT_EQ(IsHostileTarget(&enemy, &enemy), 0); // never hostile to itself
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t j = 0; j < 6; ++j) gAlliances[i][j] = 0;
}

class NearestEnemy : public WorldTest {};

TEST_F(NearestEnemy, FirstOfEquallyNearWinsInColumnRowListOrder) {
    Trooper unit(0, kGunner, 20000, 0, 20000, 6000);
    // Both 3000 away: the lower column (x square 3) is searched before square 5.
    BasicObject* west = Placed(1, kFlagUnit, 17000, 20000);
    Placed(1, kFlagUnit, 23000, 20000);
    EXPECT_EQ(FindNearestEnemy(&unit, unit.m_searchRange), west);

    // Within one square the later-registered object is first in the list.
    Trooper near(0, kGunner, 60000, 0, 60000, 4000);
    Placed(1, kFlagUnit, 61000, 60000);
    BasicObject* front = Placed(2, kFlagUnit, 59000, 60000);
    EXPECT_EQ(FindNearestEnemy(&near, near.m_searchRange), front);
}

TEST_F(NearestEnemy, SkipsAlliesNeverTargetsFarOnesAndTheSquaresAtPlusReach) {
    Trooper unit(0, kGunner, 40000, 0, 40000, 5000);
    Placed(0, kFlagUnit, 40100, 40000);                    // own side
    Placed(3, kFlagUnit | kFlagNeverTarget, 40200, 40000); // never a target
    Placed(3, kFlagUnit, 45500, 40000);                    // beyond the range
    EXPECT_EQ(FindNearestEnemy(&unit, unit.m_searchRange), nullptr);

    BasicObject* inRange = Placed(3, kFlagUnit, 40000, 44900);
    EXPECT_EQ(FindNearestEnemy(&unit, unit.m_searchRange), inRange);

    // Range 5000 reaches two squares; x square 9 + 2 = 11 is not searched, 9 - 2 = 7 is.
    // Range 5000 reaches two squares each way from x square 9: square 11 is not searched, 7 is.
    Trooper east(0, kGunner, 40900, 0, 60000, 5000);
    Placed(3, kFlagUnit, 45100, 60000); // square 11, 4200 away
    EXPECT_EQ(FindNearestEnemy(&east, east.m_searchRange), nullptr);
    Trooper west(0, kGunner, 37000, 0, 60000, 5000);
    BasicObject* seen = Placed(3, kFlagUnit, 32700, 60000); // square 7, 4300 away
    EXPECT_EQ(FindNearestEnemy(&west, west.m_searchRange), seen);

    Trooper blind(0, kGunner, 40000, 0, 40000, 0);
    EXPECT_EQ(FindNearestEnemy(&blind, blind.m_searchRange), nullptr);
}

namespace {

float P(int32_t cell) {
    return static_cast<float>(cell * kCellUnits + kCellUnits / 2);
}

} // namespace

TEST(StraightPath, BlockedCellsStopTheLineAndItsCorners) {
    ClearPassabilityGrid();
    SetPlacementBit(10, 12, kPlacementSet);
    SetPlacementBit(20, 21, kPlacementSet); // with (21, 20) a diagonal wall
    SetPlacementBit(21, 20, kPlacementSet);
    SetPlacementBit(41, 39, kPlacementSet);
    struct Case {
        float x0, z0, x1, z1;
        int32_t clear;
    } cases[] = {
        {P(10), P(12), P(10), P(12), 0},         // start blocked
        {P(3), P(3), P(3) + 100, P(3) + 100, 1}, // one cell
        {P(5), P(5), P(10), P(12), 0},           // end blocked
        {P(10), P(5), P(10), P(20), 0},          // same column through the block
        {P(10), P(20), P(10), P(5), 0},          // and backwards
        {P(11), P(5), P(11), P(20), 1},          // the next column is open
        {P(0), P(12), P(30), P(12), 0},          // same row
        {P(19), P(19), P(22), P(22), 0},         // exact diagonal squeezing past the wall's corner
        {P(30), P(30), P(33), P(33), 1},         // open diagonal
        {P(38), P(38), P(44), P(42),
         0}, // stepped line, corner cell (41, 39) of its step (40, 39) -> (41, 40)
        {P(38), P(36), P(44), P(38), 1},   // stepped line clear of it
        {-100.0f, P(12), P(5), P(12), 0},  // x -100 wraps to column 255 and walks back through 10
        {-100.0f, P(12), P(30), P(12), 1}, // ... and to column 30 never meets it
    };
    for (const Case& c : cases) {
        const float p0[3] = {c.x0, 0, c.z0}, p1[3] = {c.x1, 0, c.z1};
        EXPECT_EQ(IsStraightPathClear(p0, p1), c.clear)
            << c.x0 << "," << c.z0 << " -> " << c.x1 << "," << c.z1;
    }
    EXPECT_EQ(IsCellBlocked(-1, 0), 1);
    EXPECT_EQ(IsCellBlocked(kTerrainSize, 0), 1);
    ClearPassabilityGrid();
}

class TerrainLines : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_TRUE(NewTerrainGrid());
    }
    void TearDown() override { FreeTerrainGrid(); }
    // A ridge of height h along the corner line x = 512 * column.
    void Ridge(int32_t column, int16_t h) {
        for (int32_t row = 0; row < kTerrainSize; ++row) TerrainCellAt(column, row).height = h;
    }
    // The same along the corner line z = 512 * row.
    void RidgeAcrossZ(int32_t row, int16_t h) {
        for (int32_t column = 0; column < kTerrainSize; ++column) TerrainCellAt(column, row).height = h;
    }
};

TEST_F(TerrainLines, SightIsCutByARidgeAndLimitedTo18000) {
    Ridge(20, 1000);
    const float a[3] = {P(15), 500, P(30)}, b[3] = {P(25), 500, P(30)};
    EXPECT_EQ(HasTerrainLineOfSight(a, b), 0);
    EXPECT_EQ(gLastRayHit[0], 20 * kCellSize);
    EXPECT_EQ(gLastRayHit[1], 1000.0f);
    EXPECT_NEAR(gLastRayHit[2], P(30), 1.0f);  // a level dz counts as 1.0: z drifts a little
    EXPECT_EQ(HasTerrainLineOfSight(b, a), 0); // the same ridge from the other side

    const float high[3] = {P(15), 1500, P(30)}, high2[3] = {P(25), 1500, P(33)};
    EXPECT_EQ(HasTerrainLineOfSight(high, high2), 1);
    EXPECT_EQ(gLastRayHit[0], -1.0f);

    const float near[3] = {P(19), 10, P(29)}; // the next cell on both axes: nothing is tested
    const float next[3] = {P(20), 10, P(30)};
    EXPECT_EQ(HasTerrainLineOfSight(near, next), 1);

    const float far0[3] = {1000, 5000, 1000}, far1[3] = {21000, 5000, 1000};
    EXPECT_EQ(HasTerrainLineOfSight(far0, far1), 0);
    for (float v : gLastRayHit) EXPECT_EQ(v, -1.0f);
}

TEST_F(TerrainLines, RaysMeetTheGroundOrRunOut) {
    float out[3];
    // Looking down 45 degrees (pitch 256) along +z from 1000 up: the ground at 1000 on.
    const float p[3] = {5000, 1000, 5000};
    EXPECT_EQ(CastRayToDistance(p, 256, 0, 4000, out), 1);
    EXPECT_NEAR(out[1], 0.0f, 1.0f);
    EXPECT_NEAR(out[2], 6000.0f, 2.0f);
    EXPECT_NEAR(out[0], 5000.0f, 1e-3f);
    // Too short to get there.
    EXPECT_EQ(CastRayToDistance(p, 256, 0, 500, out), 0);
    EXPECT_EQ(out[0], -1.0f);
    // No distance at all, looking up, or leaving the world.
    EXPECT_EQ(CastRayToDistance(p, 256, 0, 0, out), 0);
    EXPECT_EQ(CastRayToDistance(p, -100, 0, 8000, out), 0);
    const float edge[3] = {200, 1000, 5000};
    EXPECT_EQ(CastRayToDistance(edge, 10, 1536, 8000, out), 0);
    EXPECT_EQ(out[2], -1.0f);
    // Within 1.0 of the ground the ray starts blocked, at its own point.
    const float low[3] = {5000, 0.5f, 5000};
    EXPECT_EQ(CastRayToDistance(low, 0, 0, 8000, out), 1);
    EXPECT_EQ(out[1], 0.5f);
    // Straight down meets the ground below.
    EXPECT_EQ(CastRayToDistance(p, 512, 0, 8000, out), 1);
    EXPECT_EQ(out[1], 0.0f);

    // The aim ray: a level ray grazing a ridge at its own height is blocked, one above is not.
    RidgeAcrossZ(12, 1000);
    EXPECT_EQ(CastAimRay(p, 0, 0, out), 1);
    EXPECT_EQ(out[2], 6144.0f);
    RidgeAcrossZ(12, 999);
    EXPECT_EQ(CastAimRay(p, 0, 0, out), 0);
    EXPECT_EQ(out[1], -1.0f);
}

TEST_F(TerrainLines, CellValueWrapsAndCountsNegativePointsBackOneCell) {
    TerrainCellAt(0, 0).height = 7;
    TerrainCellAt(255, 3).height = -40;
    TerrainCellAt(1, 3).height = 12;
    EXPECT_EQ(GetTerrainCellValue(0.0f, 0.0f), 7.0f);
    EXPECT_EQ(GetTerrainCellValue(-0.5f, 1600.0f), -40.0f); // x -0.5 lies in column 255
    EXPECT_EQ(GetTerrainCellValue(kWorldSize + 600.0f, 1536.0f), 12.0f);
}
