// A building with several aim points is aimed at the point nearest the one who aims: tanks on two
// sides of it each take the point on their side, a missile re-picks the nearest point as it flies
// past, and the Wraith's flame stream makes for the point the Wraith sees.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "objects/FlameShot.h"
#include "objects/MissileKinds.h"
#include "objects/Structure.h"
#include "tank/Wraith.h"
#include "units/AIOrder.h"
#include "units/AITank.h"
#include "units/AimAngles.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

constexpr float kX = 60000.0f, kZ = 60000.0f;
// Three aim points on a diagonal across the roof: west-south, middle, east-north.
float gAimPoints[9] = {-300, 100, -300, 0, 100, 0, 300, 100, 300};

class Building : public Structure {
public:
    Building() : Structure(kExtents, 400.0f, nullptr, 0, PointList{3, gAimPoints}, PointList{}, nullptr) {
        m_kind = kKindSceneryBuilding;
    }
    explicit Building(const Building* prototype) : Structure(prototype) {}
    static constexpr float kExtents[3] = {400, 100, 400};
};

// Aim point i of the building standing unturned at (kX, 0, kZ).
const float* AimPoint(int32_t i) {
    static float world[3][3];
    for (int32_t a = 0; a < 3; ++a) world[i][a] = gAimPoints[3 * i + a] + (a == 0 ? kX : a == 2 ? kZ : 0.0f);
    return world[i];
}

// A tank that notes the angles it is told to aim at.
class Gunner : public AITank {
public:
    using AITank::AITank;
    void AimTurret(int32_t yaw, int32_t pitch) override {
        m_wantedYaw = yaw;
        m_wantedPitch = pitch;
    }
    int32_t m_wantedYaw = -1, m_wantedPitch = -1;
};

WeaponSpec& Rocket() {
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {kKindMissile, 0, 40, 40, 20, 200, 3,
                                                    -1,           2, 50, 0,  -1, 100, 0};
    spec.Set(p);
    return spec;
}

} // namespace

class AimPointTest : public EffectsTest {
protected:
    // The world's end deletes what the sides hold.
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        m_building = new Building(&m_prototype);
        const float at[3] = {kX, 0.0f, kZ};
        m_building->PlaceStructure(gPlayerTable[0]->NewObjectId(), at, 0, 0, 0, 0);
        gPlayerTable[0]->AddObject(m_building);
    }
    Building m_prototype;
    Building* m_building = nullptr;
};

TEST_F(AimPointTest, TanksOnEitherSideAimAtThePointOnTheirSide) {
    const float extents[3] = {100.0f, 50.0f, 150.0f};
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    struct Case {
        float x;
        int32_t nearest;
    } cases[] = {{kX - 3000.0f, 0}, {kX + 3000.0f, 2}};
    for (const Case& c : cases) {
        auto* tank = new Gunner(extents, 160.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
        tank->m_kind = kKindAITank;
        const float at[3] = {c.x, 0.0f, kZ};
        tank->Place(gPlayerTable[1]->NewObjectId(), at, 0, 0, 0);
        gPlayerTable[1]->AddObject(tank);
        tank->SetOrderOn(1, kOrderAttack, m_building);
        tank->m_orderTarget = m_building;
        tank->m_orderTargetId = m_building->m_id;
        tank->m_lastScanTick = gCurrentTick; // no search: it keeps the building
        tank->AimAndFire();
        int32_t yaw = 0, pitch = 0, middleYaw = 0, middlePitch = 0;
        AimAnglesAt(&yaw, &pitch, AimPoint(c.nearest), tank);
        AimAnglesAt(&middleYaw, &middlePitch, AimPoint(1), tank);
        ASSERT_NE(yaw, middleYaw);
        EXPECT_EQ(tank->m_wantedYaw, yaw) << "from x " << c.x;
        EXPECT_EQ(tank->m_wantedPitch, pitch) << "from x " << c.x;
    }
}

TEST_F(AimPointTest, AMissilePassingTheBuildingTurnsToTheNearerPoint) {
    const float extents[3] = {5, 5, 20};
    ObjectBank::CopyConstructor copy = nullptr;
    BasicObject* prototype =
        MakeMissilePrototype(kKindMissile, extents, 20.0f, nullptr, 0, new TestArt(), &copy);
    ObjectBank::AddPrototype(kKindMissile, 0, prototype, copy);
    // An AAV's missile keeps its launcher's target for ever.
    AI launcher;
    launcher.m_kind = kKindAav;
    launcher.m_id = gPlayerTable[1]->NewObjectId();
    launcher.m_target = m_building;
    launcher.m_targetId = m_building->m_id;
    auto* missile = static_cast<Missile*>(ObjectBank::Take(kKindMissile, 0));
    const float west[3] = {kX - 5000.0f, 500.0f, kZ};
    missile->LaunchFromMount(gPlayerTable[1]->NewObjectId(), west, 512, 0, 0, &Rocket(), &launcher);
    gPlayerTable[1]->AddObject(missile);
    for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(missile->m_targetPos[a], AimPoint(0)[a]);
    // Past the building, on its east side: the next steering step takes the east point.
    missile->m_position[0] = kX + 2000.0f;
    missile->ApplyGravity();
    for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(missile->m_targetPos[a], AimPoint(2)[a]);
    missile->Remove();
}

// The stream that caught the building flies at the point the Wraith sees, not the one nearest the
// segment.
TEST_F(AimPointTest, AFlameStreamMakesForThePointTheWraithSees) {
    ObjectBank::AddPrototype(kKindFlameShot, 0, new FlameShot(new TestArt()), CopyFlameShot);
    Wraith wraith;
    wraith.m_kind = kKindWraith;
    wraith.m_id = gPlayerTable[1]->NewObjectId();
    wraith.m_hitPoints = 100;
    wraith.m_position[0] = kX + 6000.0f;
    wraith.m_position[2] = kZ;
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {
        kKindFlameShot, 0, 40, 40, 20, 30, 3, -1, 2, 0, 0, -1, 100, 0};
    spec.Set(p);
    auto* segment = static_cast<BeamShot*>(ObjectBank::Take(kKindFlameShot, 0));
    const float west[3] = {kX - 2000.0f, 100.0f, kZ - 2000.0f}; // nearest the west point itself
    segment->LaunchFromMount(gPlayerTable[1]->NewObjectId(), west, 0, 0, 0, &spec, &wraith);
    gPlayerTable[1]->AddObject(segment);
    segment->m_target = m_building;
    segment->m_targetId = m_building->m_id;
    segment->Steer();
    const float* east = AimPoint(2);
    const float d[3] = {east[0] - west[0], east[1] - west[1], east[2] - west[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int32_t a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(segment->m_dir[a], d[a] / length);
    segment->Remove();
}
