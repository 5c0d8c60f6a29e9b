// The Wraith on flat scenario ground: its driving, its commands, its damage, death, revival and
// departure.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>

#include "SavedRecord.h"
#include "audio/SoundList.h"
#include "audio/SoundTestBase.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "net/NetSession.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/GunMount.h"
#include "objects/Shot.h"
#include "objects/Structure.h"
#include "objects/Teleporter.h"
#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "objects/WorldProp.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "render/CollisionFile.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudSetUp.h"
#include "tank/MissionState.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMap.h"
#include "tank/PowerDisplay.h"
#include "tank/Wraith.h"
#include "units/AIOrder.h"
#include "world/CommandNode.h"
#include "world/Geometry.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"
#include "world/WorldTestBase.h"

namespace {

constexpr float kAt = 20000.0f;

// A round unit of the second side that stands still.
class Bystander : public Mover {
public:
    explicit Bystander(float radius) {
        m_kind = kKindAITank;
        m_radius = radius;
    }
};

class WraithTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(NewTerrainGrid());
        gCheatLevel = 0;
        gUnlimitedAmmo = 0;
        m_side = static_cast<HumanPlayer*>(gPlayerTable[0]);
        Spec(0, kKindLaserShot, 100);
        Spec(2, kKindMissile, 100);
        Spec(5, kKindCupidMissile, 200); // the cupid, weapon slot 5: the only special weapon owned
        const float extents[3] = {100.0f, 50.0f, 150.0f};
        m_wraith = new Wraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
        m_side->m_wraith = m_side->m_vehicle = m_wraith;
        const float at[3] = {kAt, 0.0f, kAt};
        m_wraith->Place(m_side->NewObjectId(), at, 0, 0, 0);
        m_wraith->m_hitPoints = 1000;
        m_wraith->m_speed = 60.0f;
        // The HUD's chosen split is the Wraith's: no power command goes out with the state.
        gPowerShares[kShareShields] = m_wraith->m_shieldsShare;
        gPowerShares[kShareSpeed] = m_wraith->m_speedShare;
    }
    void TearDown() override {
        gGameMode = kModeNoMission;
        // A Wraith out of play is in no side's list, which frees the others.
        if (!m_wraith->m_sidePrev) delete m_wraith;
        // The specs the set-up took, back to the pool and freed with it.
        for (WeaponSpec*& spec : m_side->m_wraithSpecs) {
            if (spec) gWeaponSpecPool.Release(spec);
            spec = nullptr;
        }
        gWeaponSpecPool.DeleteAll();
        FreeTerrainGrid();
        gTerrainCells = nullptr;
        WorldTest::TearDown();
    }
    void Spec(int32_t position, uint8_t kind, int32_t ammo) {
        auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        spec->m_shotKind = kind;
        spec->m_ammo = ammo;
        spec->m_refireTicks = 10;
        m_side->m_wraithSpecs[position] = spec;
    }
    void Cells(int32_t c0, int32_t r0, int32_t c1, int32_t r1, uint8_t flags) {
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) TerrainCellAt(c, r).flags = flags;
    }
    void Steps(int32_t n) {
        for (int32_t i = 0; i < n; ++i) m_wraith->ControlStep(i);
    }
    // One control step, then the tick's pose brought up to the drawn one, as its state command does.
    // The step itself is the owner's alone: it changes nothing the machines sum, nor draws from the
    // shared table.
    void Step(int32_t tick) {
        const int32_t world = ComputeWorldChecksum(), own = m_wraith->Checksum();
        m_wraith->ControlStep(tick);
        EXPECT_EQ(m_wraith->Checksum(), own) << "step " << tick;
        EXPECT_EQ(ComputeWorldChecksum(), world) << "step " << tick;
        Unregister(m_wraith);
        for (int a = 0; a < 3; ++a) m_wraith->m_position[a] = m_wraith->m_drawnPosition[a];
        m_wraith->m_yaw = m_wraith->m_drawnYaw;
        m_wraith->UpdateOrientation();
        m_wraith->UpdateCollisionShape();
        Register(m_wraith);
    }
    // Issues a command and carries it out at once, as its tick would.
    void Run(CommandNode* record) {
        ASSERT_NE(record, nullptr);
        m_wraith->ExecuteCommand(record);
        m_wraith->FlushCommands();
    }
    HumanPlayer* m_side = nullptr;
    Wraith* m_wraith = nullptr;
};

// The checksum wraps: on an object sum at the bottom of an int, a turret turned the other way gives
// the top of it.
TEST_F(WraithTest, TheChecksumWrapsPastTheEndsOfAnInt) {
    const auto base = static_cast<uint32_t>(m_wraith->Checksum());
    m_wraith->m_id = static_cast<int32_t>(static_cast<uint32_t>(m_wraith->m_id) + (0x80000000u - base));
    ASSERT_EQ(m_wraith->Checksum(), INT32_MIN);
    m_wraith->m_turretYaw = -1;
    EXPECT_EQ(m_wraith->Checksum(), INT32_MAX);
}

// The control step's cases: each starts from rest on flat ground and drives a few ticks.
TEST_F(WraithTest, DrivingFollowsTheControls) {
    struct Case {
        const char* what;
        void (*press)(Wraith&);
        float startVx;
        int32_t ticks;
        float vx, vz;
        int16_t lean, yawRate;
    };
    const Case cases[] = {
        {"at rest it stays", [](Wraith&) {}, 0.0f, 3, 0.0f, 0.0f, 0, 0},
        {"released, sideways speed brakes by 40 after friction", [](Wraith&) {}, 100.0f, 1, 55.0f, 0.0f, 0,
         0},
        {"and to nothing", [](Wraith&) {}, 100.0f, 3, 0.0f, 0.0f, 0, 0},
        {"forward pushes 12 a tick along the hull", [](Wraith& w) { w.PressForward(1.0f); }, 0.0f, 1, 0.0f,
         12.0f, 0, 0},
        {"forward, then back held too: the later key drives",
         [](Wraith& w) {
             w.PressForward(1.0f);
             w.PressBack(1.0f);
         },
         0.0f, 1, 0.0f, -12.0f, 0, 0},
        {"strafing right leans to 28 in steps of 7", [](Wraith& w) { w.PressStrafeRight(1.0f); }, 0.0f, 5,
         -60.0f, 0.0f, 28, 0},
        {"turning left by keys turns 18 a tick and leans toward -9", [](Wraith& w) { w.PressTurnLeft(1.0f); },
         0.0f, 2, 0.0f, 0.0f, -9, 18},
        {"the speed is held at the maximum", [](Wraith& w) { w.PressForward(1.0f); }, 0.0f, 12, 0.0f, 60.0f,
         0, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.press(*m_wraith);
        m_wraith->m_velocity[0] = c.startVx;
        Steps(c.ticks);
        EXPECT_NEAR(m_wraith->m_velocity[0], c.vx, 0.01f) << c.what;
        EXPECT_NEAR(m_wraith->m_velocity[2], c.vz, 0.01f) << c.what;
        EXPECT_EQ(m_wraith->m_lean, c.lean) << c.what;
        EXPECT_EQ(m_wraith->m_yawRate, c.yawRate) << c.what;
        // On flat ground it rests on the ground with a small downward speed.
        EXPECT_EQ(m_wraith->m_velocity[1], -4.0f) << c.what;
        EXPECT_TRUE(m_wraith->m_wraithFlags & kWraithOnGround) << c.what;
        EXPECT_NEAR(m_wraith->m_drawnPosition[1], 50.0f, 0.01f) << c.what;
    }
}

// Blocked ground ahead: the move is cancelled, the velocity deflected, and the hull never enters it.
TEST_F(WraithTest, BlockedGroundCancelsTheMoveAndTurnsTheVelocity) {
    const int32_t row = static_cast<int32_t>(kAt + 1000.0f) >> 9;
    Cells(0, row, 255, row + 1, kTerrainTankA); // a wall across the whole way ahead
    m_wraith->PressForward(1.0f);
    for (int32_t i = 0; i < 60 && !(m_wraith->m_wraithFlags & kWraithObstructed); ++i) {
        const float before = m_wraith->m_drawnPosition[2];
        m_wraith->ControlStep(i);
        EXPECT_LT(m_wraith->m_drawnPosition[2] + m_wraith->m_radius, static_cast<float>(row << 9));
        if (m_wraith->m_wraithFlags & kWraithObstructed) {
            EXPECT_EQ(m_wraith->m_drawnPosition[2], before) << "the tick's move is cancelled";
            // Head-on into a wall as wide as the world: turned all but sideways, or reversed.
            const float* v = m_wraith->m_velocity;
            EXPECT_TRUE(std::abs(v[0]) > std::abs(v[2]) || v[2] < 0.0f) << v[0] << " " << v[2];
        }
    }
    ASSERT_TRUE(m_wraith->m_wraithFlags & kWraithObstructed);
    EXPECT_GT(m_wraith->m_drawnPosition[2], kAt + 300.0f) << "it drove up to the wall first";
    for (int32_t i = 0; i < 60; ++i) {
        m_wraith->ControlStep(i);
        EXPECT_LT(m_wraith->m_drawnPosition[2] + m_wraith->m_radius, static_cast<float>(row << 9));
    }
}

// A large building's wall across the way ahead: 8000 wide, facing the Wraith at z = kAt + 1000, with
// the building's centre 3000 behind it (in the world square next to the Wraith's). Everything behind the wall
// is inside the building.
float gWallVertices[12] = {-4000, -2000, -3000, 4000, -2000, -3000, 4000, 2000, -3000, -4000, 2000, -3000};
float gWallEdgeNormals[12] = {0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
CollisionPolygon gWallAhead{4, {0, 0, -1}, gWallVertices, gWallEdgeNormals, {}};
constexpr float kWallZ = kAt + 1000.0f;
constexpr int32_t kImperiumBuildingId = (1 << 6) | 4;

// The heading of a horizontal velocity, in angle units from +z toward +x (negative toward -x).
float Heading(const float* v) {
    return std::atan2(v[0], v[2]) * 1024.0f / std::numbers::pi_v<float>;
}

// The number of 56-unit turns from one heading to another, or -1 when it is not a whole number of them.
int32_t TurnsOf56(float from, float to) {
    const float turns = (to - from) / 56.0f;
    return std::abs(turns - std::round(turns)) < 0.01f ? static_cast<int32_t>(std::round(turns)) : -1;
}

// Driven at a wall at half a right angle, the hull meets it and slides along it. Where it meets it,
// the tick's move is cancelled and the velocity turned toward the wall's run by whole 56-unit steps.
TEST_F(WraithTest, DrivenAtAWallAtAnAngleTheHullSlidesAlongIt) {
    const float extents[3] = {4000.0f, 2000.0f, 3000.0f};
    const Structure prototype(extents, 8000.0f, &gWallAhead, 1, PointList{}, PointList{}, nullptr);
    Structure wall(&prototype);
    const float centre[3] = {kAt, 0.0f, kWallZ + 3000.0f};
    wall.PlaceStructure(kImperiumBuildingId, centre, 0, 0, 0, 0);
    constexpr int32_t kHeading = 256;
    m_wraith->m_drawnYaw = kHeading;
    m_wraith->PressForward(1.0f);
    int32_t meetings = 0;
    for (int32_t i = 0; i < 80; ++i) {
        const float before[3] = {m_wraith->m_drawnPosition[0], m_wraith->m_drawnPosition[1],
                                 m_wraith->m_drawnPosition[2]};
        Step(i);
        ASSERT_LT(m_wraith->m_position[2], kWallZ - m_wraith->m_radius) << "into the wall at step " << i;
        if (!(m_wraith->m_wraithFlags & kWraithObstructed)) continue;
        for (int a = 0; a < 3; ++a) EXPECT_EQ(m_wraith->m_drawnPosition[a], before[a]) << "the move stands";
        if (++meetings > 1) continue;
        // Met at full speed, straight along the hull: turned toward +x, the wall's run.
        const float* v = m_wraith->m_velocity;
        EXPECT_NEAR(std::hypot(v[0], v[2]), m_wraith->m_speed, 0.01f);
        const int32_t turns = TurnsOf56(kHeading, Heading(v));
        EXPECT_GE(turns, 1) << Heading(v);
        EXPECT_LE(turns, 9) << Heading(v);
    }
    EXPECT_GT(meetings, 10);
    EXPECT_GT(m_wraith->m_position[0], kAt + 1500.0f) << "it did not slide along the wall";
    Unregister(&wall);
}

// A unit standing a little to the right of the way: the hull meets it, is turned to the left by whole
// 56-unit steps, and drives on past it without ever coming into it.
TEST_F(WraithTest, AUnitInTheWayTurnsTheHullAside) {
    constexpr float kUnitRadius = 150.0f;
    Bystander unit(kUnitRadius);
    const float at[3] = {kAt + 100.0f, 0.0f, kAt + 1200.0f};
    unit.Place(gPlayerTable[1]->NewObjectId(), at, 0, 0, 0);
    m_wraith->PressForward(1.0f);
    int32_t meetings = 0;
    for (int32_t i = 0; i < 60; ++i) {
        Step(i);
        const float* p = m_wraith->m_drawnPosition;
        ASSERT_GE(std::hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]), kUnitRadius + m_wraith->m_radius)
            << "into the unit, step " << i;
        if (!(m_wraith->m_wraithFlags & kWraithObstructed) || ++meetings > 1) continue;
        const int32_t turns = TurnsOf56(0.0f, Heading(m_wraith->m_velocity));
        EXPECT_LE(turns, -1) << Heading(m_wraith->m_velocity);
        EXPECT_GE(turns, -9) << Heading(m_wraith->m_velocity);
    }
    EXPECT_GE(meetings, 1);
    EXPECT_GT(m_wraith->m_position[2], at[2]) << "it did not get past";
    Unregister(&unit);
}

// A tree straight ahead holds the hull once in each control step that meets it, four times within 20
// frame ticks; at the fifth meeting it lets the hull through.
TEST_F(WraithTest, ATreeHoldsTheHullFourTimesAndThenLetsItThrough) {
    const float half[3] = {40.0f, 80.0f, 40.0f};
    WorldProp tree(half, 60.0f, nullptr, 0, nullptr, 0);
    tree.m_position[0] = kAt;
    tree.m_position[2] = kAt + 600.0f;
    tree.m_id = gPlayerTable[0]->NewObjectId();
    Register(&tree);
    gFrameTick = 100;
    m_wraith->PressForward(1.0f);
    int32_t meetings = 0;
    for (int32_t i = 0; i < 40; ++i) {
        Step(i);
        if (!(m_wraith->m_wraithFlags & kWraithObstructed)) continue;
        ++meetings;
        EXPECT_EQ(m_wraith->m_lastPropCount, meetings) << "step " << i;
    }
    EXPECT_EQ(meetings, 4);
    EXPECT_GT(m_wraith->m_position[2], tree.m_position[2] + 300.0f) << "it did not drive on";
    Unregister(&tree);
    gFrameTick = 0;
}

TEST_F(WraithTest, GunPitchStaysInsideItsLimits) {
    for (const int32_t push : {-5000, 5000}) {
        m_wraith->m_axis2 = static_cast<int16_t>(push);
        Steps(1);
        const int32_t aimed = m_wraith->m_drawnGunPitch + m_wraith->m_gunPitchFollow;
        EXPECT_EQ(aimed, push < 0 ? -398 : 227);
    }
}

// Codes 7 to 12 with the laser, the missile and slot 5 owned.
TEST_F(WraithTest, WeaponCyclingSkipsEmptySlotsAndWraps) {
    struct Case {
        uint8_t code;
        int32_t from;
        int32_t byte;
        int32_t to;
    };
    const Case cases[] = {
        {kWraithNextSecondary, 1, 0, 5},   {kWraithNextSecondary, 5, 0, 0},
        {kWraithPreviousPrimary, 0, 0, 5}, {kWraithPreviousPrimary, 1, 0, 0},
        {kWraithNextPrimary, 0, 0, 1},     {kWraithSelectSecondary, 1, 5, 5},
        {kWraithSelectSecondary, 1, 3, 0}, {kWraithSelectSecondary, 1, 200, 0},
        {kWraithSelectPrimary, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const bool primary = c.code >= kWraithNextPrimary;
        int32_t& index = primary ? m_wraith->m_primaryIndex : m_wraith->m_secondaryIndex;
        index = c.from;
        if (c.code == kWraithSelectPrimary || c.code == kWraithSelectSecondary)
            Run(m_wraith->IssueCommandByte(c.code, static_cast<uint8_t>(c.byte)));
        else
            Run(m_wraith->IssueCommand(c.code));
        EXPECT_EQ(index, c.to) << int(c.code) << " from " << c.from;
        EXPECT_EQ(primary ? m_wraith->m_primaryMount : m_wraith->m_secondaryMount, m_wraith->MountAt(c.to));
    }
}

TEST_F(WraithTest, PowerSplitSetsSpeedLaserAndShields) {
    const float v = static_cast<float>(m_side->GetStat(kKindWraith, kStatSpeed, 0));
    const int32_t o = m_side->GetStat(kKindWraith, kStatDamageReduction, 0);
    struct Case {
        float shields, speed;
        float speedFactor;
        bool shieldsFull;
        int32_t shieldStat;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 5.0f, false, o + static_cast<int32_t>(static_cast<float>(o) * -0.9f)},
        {0.0f, 0.99f, 1.297f, false, o},
        {0.0f, 0.0f, 0.75f, false, 0},
        {1.0f, 0.0f, 0.55f, true, 2 * o},
        {0.33334f, 0.33333f, 1.099999f, false,
         o + static_cast<int32_t>(static_cast<float>(o) * 0.33334f * 0.8f)},
    };
    for (const Case& c : cases) {
        Run(m_wraith->IssueCommandLongs(kWraithPower, std::bit_cast<int32_t>(c.shields),
                                        std::bit_cast<int32_t>(c.speed)));
        EXPECT_NEAR(m_wraith->m_speed, c.speedFactor * v, std::abs(0.001f * v))
            << c.shields << " " << c.speed;
        EXPECT_EQ((m_wraith->m_wraithFlags & kWraithShieldsFull) != 0, c.shieldsFull);
        EXPECT_EQ(m_wraith->m_shieldStat, c.shieldStat) << c.shields << " " << c.speed;
    }
    // Shares from a peer that are no split of the whole change nothing.
    const float before = m_wraith->m_speed;
    const float bad[][2] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.7f, 0.7f}, {-0.5f, 1.0f}};
    for (const auto& b : bad)
        Run(m_wraith->IssueCommandLongs(kWraithPower, std::bit_cast<int32_t>(b[0]),
                                        std::bit_cast<int32_t>(b[1])));
    EXPECT_EQ(m_wraith->m_speed, before);
}

// Every split the power screen gives along its triangle's edges (where its float shares and whole
// percents leave shields a hair or a percent below zero) reaches the Wraith as chosen: after the
// state goes out with its power command once, the next state carries none.
TEST_F(WraithTest, EverySplitThePowerScreenMakesIsTaken) {
    constexpr int32_t kSteps = 5000;
    const PowerPoint edges[3][2] = {
        {kPowerTop, kPowerRight}, {kPowerLeft, kPowerTop}, {kPowerRight, kPowerLeft}};
    int32_t refused = 0, sentAgain = 0, tried = 0;
    for (const auto& edge : edges)
        for (int32_t k = 0; k <= kSteps; ++k) {
            const float f = static_cast<float>(k) / kSteps;
            gPowerMarker = {edge[0].x + (edge[1].x - edge[0].x) * f, edge[0].y + (edge[1].y - edge[0].y) * f};
            ClampPowerMarker();
            ComputePowerShares();
            ++m_wraith->m_drawnYaw; // a state to send
            ASSERT_EQ(m_wraith->IssueState(), 1);
            for (CommandNode* r = m_wraith->m_queueHead; r; r = static_cast<CommandNode*>(r->m_next))
                m_wraith->ExecuteCommand(r);
            m_wraith->FlushCommands();
            refused += m_wraith->m_shieldsShare != gPowerShares[kShareShields] ||
                       m_wraith->m_speedShare != gPowerShares[kShareSpeed];
            ++m_wraith->m_drawnYaw;
            m_wraith->IssueState();
            sentAgain += m_wraith->m_queueTail->m_code == kWraithPower;
            m_wraith->FlushCommands();
            ++tried;
        }
    EXPECT_EQ(tried, 3 * (kSteps + 1));
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(sentAgain, 0);
}

// The drawn pose travels at 2 units in x and z; a Wraith standing still sends nothing, and after a
// teleport-in every state command snaps until one is carried out.
TEST_F(WraithTest, StateCommandsCarryTheDrawnPose) {
    EXPECT_EQ(m_wraith->IssueState(), 0);
    m_wraith->m_drawnPosition[0] = kAt + 101.7f;
    m_wraith->m_drawnYaw = 300;
    ASSERT_EQ(m_wraith->IssueState(), 1);
    CommandNode* sent = m_wraith->m_queueHead;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->m_code, 0);
    m_wraith->ExecuteCommand(sent);
    EXPECT_EQ(m_wraith->m_position[0], kAt + 100.0f);
    EXPECT_EQ(m_wraith->m_yaw, 300);
    EXPECT_EQ(m_wraith->m_stateDelta[0], 100.0f);
    m_wraith->FlushCommands();

    const float there[3] = {kAt + 3000.0f, 50.0f, kAt};
    m_wraith->PlaceDrawnPose(there);
    m_wraith->m_drawnGunPitch = 20;
    m_wraith->m_gunPitchFollow = 10; // the gun goes out at 30
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(m_wraith->IssueState(), 1);
        EXPECT_EQ(m_wraith->m_queueTail->m_code, 1);
    }
    m_wraith->ExecuteCommand(m_wraith->m_queueHead);
    m_wraith->FlushCommands();
    EXPECT_EQ(m_wraith->m_position[0], kAt + 3000.0f);
    EXPECT_FALSE(m_wraith->m_wraithFlags & kWraithSnapPending);
    EXPECT_EQ(m_wraith->m_gunPitch, 30);
    EXPECT_EQ(m_wraith->m_drawnGunPitch, 30) << "the snap sets the drawn gun to the simulated one";
    m_wraith->m_gunPitchFollow = 0;
    m_wraith->m_drawnPosition[0] += 10.0f;
    ASSERT_EQ(m_wraith->IssueState(), 1);
    EXPECT_EQ(m_wraith->m_queueTail->m_code, 0);
}

TEST_F(WraithTest, FireTurretAndDeadWraithCommands) {
    Run(m_wraith->IssueCommand(kWraithFire1On));
    EXPECT_TRUE(m_wraith->m_latched & kFire1Bit);
    Run(m_wraith->IssueCommand(kWraithFireOff));
    EXPECT_FALSE(m_wraith->m_latched & kFire1Bit);
    m_wraith->m_turretYaw = m_wraith->m_drawnTurretYaw = 300;
    Run(m_wraith->IssueCommand(kWraithFreeTurret));
    EXPECT_FALSE(m_wraith->m_wraithFlags & kWraithTurretLock);
    Run(m_wraith->IssueCommand(kWraithLockTurret));
    EXPECT_TRUE(m_wraith->m_wraithFlags & kWraithTurretLock);
    EXPECT_EQ(m_wraith->m_turretYaw, 0);
    m_wraith->m_hitPoints = 0;
    Run(m_wraith->IssueCommand(kWraithFire2On));
    EXPECT_FALSE(m_wraith->m_latched & kFire2Bit) << "a dead Wraith ignores its commands";
}

TEST_F(WraithTest, ShieldsAtMaximumQuarterTheDamage) {
    m_wraith->m_wraithFlags |= kWraithShieldsFull;
    const int32_t cases[][2] = {{7, 1}, {8, 2}, {100, 25}, {0, 0}};
    for (const auto& c : cases) {
        m_wraith->m_hitPoints = 1000;
        m_wraith->TakeDamage(c[0]);
        EXPECT_EQ(1000 - m_wraith->m_hitPoints, c[1]) << c[0];
    }
}

// The palette flash reads its tick once as it starts: counting the reads counts the flashes.
int32_t gFlashStarts = 0;
int32_t CountFlashStart() {
    ++gFlashStarts;
    return 0;
}

TEST_F(WraithTest, AHitFlashesTheScreenOnlyForThePlayerDrivingTheWraith) {
    BasicObject tower;
    struct Case {
        Player* local;
        BasicObject* vehicle;
        int32_t amount, flashes;
    };
    const Case cases[] = {
        {m_side, m_wraith, 10, 1},          // the local player drives it
        {m_side, m_wraith, 0, 0},           // no damage, no flash
        {m_side, &tower, 10, 0},            // a tower's turret is manned
        {gPlayerTable[1], m_wraith, 10, 0}, // another machine's Wraith
        {nullptr, m_wraith, 10, 0},         // nobody plays here
    };
    Player* const wasLocal = gLocalPlayer;
    SetPaletteFlashTickSource(CountFlashStart);
    for (const Case& c : cases) {
        gLocalPlayer = c.local;
        m_side->m_vehicle = c.vehicle;
        m_wraith->m_hitPoints = 1000;
        gFlashStarts = 0;
        m_wraith->TakeDamage(c.amount);
        EXPECT_EQ(gFlashStarts, c.flashes) << (&c - cases);
        EXPECT_EQ(m_wraith->m_hitPoints, 1000 - c.amount) << (&c - cases);
    }
    SetPaletteFlashTickSource(nullptr);
    gLocalPlayer = wasLocal;
    m_side->m_vehicle = m_wraith;
}

// Each hit jolts the local Wraith's lean, the other way than the last; every mission's first hit jolts
// it the same way, whatever the hits of the mission before left.
TEST_F(WraithTest, EveryMissionsFirstHitJoltsTheLeanTheSameWay) {
    Player* const wasLocal = gLocalPlayer;
    gLocalPlayer = m_side;
    WeaponSpec spec;
    spec.m_damage = 1;
    Shot shot;
    shot.m_spec = &spec;
    shot.m_ownerId = gPlayerTable[1]->NewObjectId();
    const auto jolt = [&] {
        const int16_t before = m_wraith->m_lean;
        m_wraith->TakeHit(&shot, 0.0f, 0.0f, 0.0f, m_wraith->m_position);
        return m_wraith->m_lean - before;
    };
    ResetTankMissionState();
    EXPECT_EQ(jolt(), kFirstHitJolt);
    EXPECT_EQ(jolt(), -kFirstHitJolt);
    EXPECT_EQ(jolt(), kFirstHitJolt); // an odd number of hits: the next would lean the other way
    ResetTankMissionState();
    EXPECT_EQ(jolt(), kFirstHitJolt);
    gLocalPlayer = wasLocal;
}

// A hit on the local player's Wraith shakes his gun camera by half the damage, along the way from the
// contact to the Wraith in the Wraith's own frame; a hit seen through another camera, or on another
// machine's Wraith, shakes nothing.
TEST_F(WraithTest, AHitShakesOnlyTheLocalPlayersGunCamera) {
    CreateCameras(m_wraith);
    Player* const wasLocal = gLocalPlayer;
    WeaponSpec spec;
    spec.m_damage = 40;
    Shot shot;
    shot.m_spec = &spec;
    shot.m_ownerId = gPlayerTable[1]->NewObjectId();
    const float contact[3] = {kAt + m_wraith->m_radius, 0.0f, kAt}; // one radius out along x
    struct Case {
        Player* local;
        bool gunCamera;
        int16_t yaw;
        float across, along; // the shake's first two values, per point of damage
    };
    // Tick 32 has bit 4 clear: the 0.85 swing.
    const Case cases[] = {
        {m_side, true, 0, 0.85f / 2.0f, 0.0f},
        {m_side, true, 512, 0.0f, 0.85f / 2.0f * 0.4f}, // a quarter turn takes it into the other axis
        {m_side, false, 0, 0.0f, 0.0f},
        {gPlayerTable[1], true, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(&c - cases);
        gLocalPlayer = c.local;
        SetCurrentCamera(c.gunCamera ? static_cast<CameraView*>(gMountedView) : gObjectView);
        gMountedView->m_shakeStart = -1;
        gCurrentTick = 32;
        m_wraith->m_yaw = c.yaw;
        m_wraith->m_hitPoints = 1000;
        m_wraith->TakeHit(&shot, 0.0f, 0.0f, 0.0f, contact);
        const float damage = static_cast<float>(1000 - m_wraith->m_hitPoints);
        ASSERT_GT(damage, 1.0f) << n;
        if (c.local != m_side || !c.gunCamera) {
            EXPECT_EQ(gMountedView->m_shakeStart, -1) << n;
            continue;
        }
        EXPECT_EQ(gMountedView->m_shakeStart, 32) << n;
        EXPECT_NEAR(gMountedView->m_shake[0], c.across * damage, 0.01f) << n;
        EXPECT_NEAR(gMountedView->m_shake[1], c.along * damage, 0.01f) << n;
        EXPECT_LE(std::fabs(gMountedView->m_shake[2]), 2.0f) << n;
    }
    gLocalPlayer = wasLocal;
    FreeCameras();
}

// A teleporter that takes the Wraith flashes the local player's screen as a pick-up does.
TEST_F(WraithTest, ATeleporterJumpFlashesOnlyTheLocalPlayersScreen) {
    scenario::FileEffects();
    Teleporter teleporter;
    teleporter.m_destination[0] = kAt + 8000.0f;
    teleporter.m_destination[2] = kAt;
    Player* const wasLocal = gLocalPlayer;
    SetPaletteFlashTickSource(CountFlashStart);
    for (Player* local : {static_cast<Player*>(m_side), gPlayerTable[1]}) {
        gLocalPlayer = local;
        m_wraith->m_wraithFlags &= ~kWraithTeleporting;
        gFlashStarts = 0;
        m_wraith->TakeHit(&teleporter, 0.0f, 0.0f, 0.0f, m_wraith->m_position);
        EXPECT_NE(m_wraith->m_wraithFlags & kWraithTeleporting, 0u);
        EXPECT_EQ(gFlashStarts, local == m_side ? 1 : 0);
    }
    SetPaletteFlashTickSource(nullptr);
    gLocalPlayer = wasLocal;
}

// The flash the Wraith leaves where it jumps from is shaped as a power-up's: three of its radii wide,
// reaching 100 units, and it hurts nothing, the Wraith included.
TEST_F(WraithTest, TheJumpsFlashHurtsNothing) {
    scenario::FileEffects();
    Teleporter teleporter;
    teleporter.m_destination[0] = kAt + 8000.0f;
    teleporter.m_destination[2] = kAt;
    m_wraith->TakeHit(&teleporter, 0.0f, 0.0f, 0.0f, m_wraith->m_position);
    Explosion* flash = nullptr;
    for (BasicObject* o = m_side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindExplosion) flash = static_cast<Explosion*>(o);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->m_damage, 0);
    EXPECT_EQ(flash->m_radius, 100.0f);
    EXPECT_EQ(flash->m_dentRadius, -1);
    const int32_t hitPoints = m_wraith->m_hitPoints;
    ++gCurrentTick;
    flash->HandleUniverseTick();
    EXPECT_EQ(m_wraith->m_hitPoints, hitPoints);
}

// A Wraith destroyed or departing with its side's overhead map open clears the side's map flag on
// every machine, which the side's commands and the scripts read; the local player's map closes.
TEST_F(WraithTest, LeavingPlayClearsTheSidesMapFlagOnEveryMachine) {
    CreateCameras(m_wraith);
    Player* const wasLocal = gLocalPlayer;
    for (bool departs : {false, true}) {
        for (Player* local : {gPlayerTable[1], static_cast<Player*>(m_side)}) {
            SCOPED_TRACE(testing::Message()
                         << (departs ? "departing" : "destroyed") << ", local side " << local->m_side);
            gLocalPlayer = local;
            gGameMode = local == m_side ? kModeOverheadMap : kModeDriving;
            gOverheadMap.selectedCitadel = 2;
            m_side->m_overheadMapOpen = 1;
            if (departs)
                m_wraith->BeginDeparture();
            else
                m_wraith->RemoveFromPlay();
            EXPECT_EQ(m_side->m_overheadMapOpen, 0);
            EXPECT_EQ(gOverheadMap.selectedCitadel, local == m_side ? -1 : 2) << "the map closes here only";
            const float at[3] = {kAt, 0.0f, kAt};
            if (!departs) m_wraith->Revive(at, 0);
            m_wraith->m_departureTick = -1;
        }
    }
    gLocalPlayer = wasLocal;
    FreeCameras();
}

// A tree the hull has pushed against more than three times within 20 frame ticks lets it through; a
// rock always holds it. A later contact starts the count again.
TEST_F(WraithTest, ATreePushedAgainstLetsTheHullThroughARockNever) {
    const float reference[3] = {kAt, 0.0f, kAt - 300.0f};
    float contact[3];
    const float half[3] = {40.0f, 80.0f, 40.0f};
    for (int32_t subtype : {0, 3}) {
        const bool tree = subtype == 0;
        WorldProp prop(half, 60.0f, nullptr, 0, nullptr, subtype);
        prop.m_position[0] = kAt;
        prop.m_position[2] = kAt + 200.0f;
        prop.m_id = gPlayerTable[0]->NewObjectId();
        Register(&prop);
        gFrameTick = 100;
        for (int32_t push = 1; push <= 6; ++push) {
            gFrameTick += 3;
            const bool found = m_wraith->FindColliderAround(reference, contact) == &prop;
            EXPECT_EQ(found, !tree || push <= 4) << "subtype " << subtype << ", push " << push;
        }
        gFrameTick += 20; // a later contact starts the count again
        EXPECT_EQ(m_wraith->FindColliderAround(reference, contact), &prop) << "subtype " << subtype;
        Unregister(&prop);
    }
    gFrameTick = 0;
}

TEST_F(WraithTest, TheLaserRechargesOutsideACallInSquare) {
    WeaponMount* laser = m_wraith->MountAt(kSlotLaser);
    ASSERT_NE(laser, nullptr);
    laser->m_ammo = 50;
    for (gCurrentTick = 1; gCurrentTick <= 32; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_EQ(laser->m_ammo, 54) << "one every 8 ticks";
    laser->m_ammo = 150; // above its maximum: kept
    for (; gCurrentTick <= 64; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_EQ(laser->m_ammo, 150);
}

// Hazard ground wears the hull every 16th tick (less the shields' stat) and is never a safe place to
// come back to.
TEST_F(WraithTest, HazardGroundHurtsEvery16thTick) {
    const int32_t cell = static_cast<int32_t>(kAt) >> 9;
    m_wraith->m_shieldStat = 0;
    for (gCurrentTick = 1; gCurrentTick < 16; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_EQ(m_wraith->m_lastSafePosition[0], kAt);
    Cells(cell - 2, cell - 2, cell + 2, cell + 2, kTerrainLiquidB);
    m_wraith->m_position[0] = kAt + 300.0f;
    const int32_t before = m_wraith->m_hitPoints;
    for (; gCurrentTick < 16 + 32; ++gCurrentTick) {
        m_wraith->HandleUniverseTick();
        EXPECT_EQ(m_wraith->m_hitPoints, before - (gCurrentTick >= 32 ? 2 : 1)) << gCurrentTick;
    }
    EXPECT_EQ(m_wraith->m_lastSafePosition[0], kAt);
    m_wraith->m_shieldStat = 5; // the shields take it all
    for (; gCurrentTick <= 64; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_EQ(m_wraith->m_hitPoints, before - 2);
}

// The laser's shots sound at the volume the chat code leaves the laser, the other weapons' as before.
TEST_F(WraithTest, TheLaserSoundsAtItsOwnVolume) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::HeadlessAudio* audio = plat::HeadlessSound();
    ASSERT_NE(audio, nullptr);
    OpenResourcePackAt((std::filesystem::path(folder) / "halvoren.cln").c_str());
    SoundInit();
    gSoundManager.LoadGroup(kSoundGroupGame);
    auto fired = [&](WraithSlot slot) {
        audio->m_mixer.TakeEvents();
        m_wraith->m_primaryIndex = slot;
        m_wraith->m_primaryMount = m_wraith->MountAt(slot);
        m_wraith->m_latched |= kFire1Bit;
        gCurrentTick += 100;
        m_wraith->HandleUniverseTick();
        return Starts(audio->m_mixer.TakeEvents());
    };
    const std::string laser = gSoundList[11].name, missile = gSoundList[17].name;
    for (const float volume : {1.0f, 0.00001f}) {
        gLaserFireVolume = volume;
        const std::vector<Played> heard = fired(kSlotLaser);
        ASSERT_EQ(heard.size(), 1u) << volume;
        EXPECT_EQ(heard[0].name, laser);
        EXPECT_EQ(heard[0].volume, volume == 1.0f ? 0 : -9999) << volume;
        const std::vector<Played> rocket = fired(kSlotMissile);
        ASSERT_EQ(rocket.size(), 1u) << volume;
        EXPECT_EQ(rocket[0].name, missile);
        EXPECT_EQ(rocket[0].volume, 0) << volume;
    }
    gLaserFireVolume = 1.0f;
    SoundShutdown();
    OpenResourcePackAt(nullptr);
}

// Death takes twelve values of the shared table; removal keeps the id's side and the ammunition.
TEST_F(WraithTest, DeathDrawsTwelveTimesAndRevivalFindsRoom) {
    CreateCameras(m_wraith);
    const int32_t side = m_wraith->Side();
    m_wraith->MountAt(kSlotCupid)->m_ammo = 33;
    const int32_t before = gRandomIndex;
    m_wraith->Die(nullptr);
    EXPECT_EQ(gRandomIndex - before, 12);
    m_wraith->RemoveFromPlay();
    EXPECT_EQ(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(m_wraith->m_id, side);
    EXPECT_EQ(m_wraith->MountAt(kSlotLaser), nullptr);
    EXPECT_EQ(gGameMode, kModeWraithDestroyed);
    // The chase camera circles where the Wraith was lost.
    EXPECT_EQ(gCurrentCamera, gChaseView);
    EXPECT_EQ(gChaseView->m_centre[0], m_wraith->m_position[0]);
    EXPECT_EQ(gChaseView->m_centre[2], m_wraith->m_position[2]);

    const float at[3] = {kAt, 0.0f, kAt};
    m_wraith->Revive(at, 512);
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(m_wraith->m_yaw, 512);
    EXPECT_EQ(m_wraith->MountAt(kSlotCupid)->m_ammo, 33) << "special weapons keep their rounds";
    EXPECT_NE(m_wraith->m_flags & kFlagMoves, 0u) << "it is a mover still";
    EXPECT_NE(m_wraith->m_status & kUnitPiloted, 0u);
    EXPECT_EQ(gGameMode, kModeDriving);
    EXPECT_EQ(gCurrentCamera->m_kind, kMountedView);
    FreeCameras();
}

// The body breaks into about five chunks, one from every fifth of its vertices, with no life of their
// own; each chunk takes two values from the shared table besides what the death takes without them.
TEST_F(WraithTest, DeathThrowsAChunkForEachFifthOfTheBodysVertices) {
    constexpr int32_t kVertices = 50, kChunks = 5, kDrawsPerChunk = 2;
    scenario::FileEffects();
    std::memset(gVisibilityGrid, 1, sizeof gVisibilityGrid);
    auto* body = new ModelArt("wraith");
    auto* mesh = new ModelMesh("wraith");
    mesh->m_vertexCount = kVertices;
    mesh->m_vertices = static_cast<float*>(GameAlloc(3 * kVertices * sizeof(float)));
    for (int32_t i = 0; i < 3 * kVertices; ++i) mesh->m_vertices[i] = static_cast<float>(i % 7 * 20 - 60);
    mesh->ComputeExtents();
    body->SetMesh(mesh);
    m_wraith->m_art = body;
    auto chunks = [this] {
        std::vector<DebrisChunk*> made;
        for (BasicObject* o = m_side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            if (auto* chunk = dynamic_cast<DebrisChunk*>(o)) made.push_back(chunk);
        return made;
    };

    int32_t draws[2] = {};
    for (const int32_t debris : {0, 1}) {
        gDebrisOn = debris;
        const int32_t before = gRandomIndex;
        m_wraith->Die(nullptr);
        draws[debris] = gRandomIndex - before;
    }
    gDebrisOn = 0;
    std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
    EXPECT_EQ(chunks().size(), size_t{kChunks});
    EXPECT_EQ(draws[1] - draws[0], kChunks * kDrawsPerChunk);
    for (const DebrisChunk* chunk : chunks()) EXPECT_EQ(chunk->m_life, 0) << "a chunk with a life of its own";
}

// Back in play, the local player has the tank's HUD again, and the voice, cut off whatever it said,
// tells where the Wraith came back; the side keeps that as its last speech. Another machine's revival
// changes neither here.
TEST_F(WraithTest, ARevivalSaysWhereTheLocalWraithCameBack) {
    CreateCameras(m_wraith);
    constexpr int16_t kEarlierSpeech = 40;
    const int32_t wasEnabled = gSoundManager.m_enabled;
    gSoundManager.m_enabled = 1; // speech starts without a device: its rows are only recorded
    Player* const wasLocal = gLocalPlayer;
    const float at[3] = {kAt, 0.0f, kAt};
    for (Player* local : {gPlayerTable[1], static_cast<Player*>(m_side)}) {
        const bool here = local == m_side;
        gLocalPlayer = local;
        SetHudSize(1);
        gSoundManager.StopSpeech();
        ASSERT_EQ(gSoundManager.StartSpeech(kEarlierSpeech), 1);
        m_side->m_lastSpeech = 0;
        m_side->m_lastSpeechTick = 0;
        gCurrentTick = 500;
        m_wraith->RemoveFromPlay();
        m_wraith->Revive(at, 0);
        ASSERT_GT(m_wraith->m_hitPoints, 0);
        int32_t column = 0, row = 0;
        WorldToOverheadCell(m_wraith, &column, &row);
        EXPECT_EQ(gTowerHud, here ? 0 : 1);
        if (here) {
            const int16_t said[] = {127, 93, static_cast<int16_t>(column), static_cast<int16_t>(row),
                                    kNoSound};
            for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(gSoundManager.m_speech[i], said[i]) << i;
        } else {
            EXPECT_EQ(gSoundManager.m_speech[0], kEarlierSpeech);
        }
        EXPECT_EQ(m_side->m_lastSpeech, here ? 127 : 0);
        EXPECT_EQ(m_side->m_lastSpeechTick, here ? 500 : 0);
    }
    gSoundManager.StopSpeech();
    gSoundManager.m_enabled = wasEnabled;
    gLocalPlayer = wasLocal;
    FreeCameras();
}

// Hazard ground under the point and everywhere round it: the search ends where the world does.
TEST_F(WraithTest, RevivalWithNoRoomAnywhereEndsTheProgram) {
    m_wraith->RemoveFromPlay();
    Cells(0, 0, 255, 255, kTerrainLiquidB);
    const float at[3] = {kAt, 0.0f, kAt};
    try {
        m_wraith->Revive(at, 0);
        FAIL() << "a revival without room went on";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitNoRevivalPoint);
    }
}

TEST_F(WraithTest, DepartureExplodesAt93AndLeavesAt111) {
    scenario::FileEffects();
    CreateCameras(m_wraith);
    gCurrentTick = 100;
    m_wraith->BeginDeparture();
    EXPECT_EQ(gGameMode, kModeDeparture);
    m_wraith->PressForward(1.0f);
    Steps(3);
    EXPECT_EQ(m_wraith->m_velocity[2], 0.0f) << "a departing Wraith does not drive";
    auto blasts = [] {
        int32_t n = 0;
        for (BasicObject* o = gPlayerTable[0]->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            n += o->m_kind == kKindExplosion;
        return n;
    };
    for (; gCurrentTick < 100 + 93; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_EQ(blasts(), 0);
    m_wraith->HandleUniverseTick();
    EXPECT_EQ(blasts(), 1);
    for (++gCurrentTick; gCurrentTick < 100 + 111; ++gCurrentTick) m_wraith->HandleUniverseTick();
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    m_wraith->HandleUniverseTick();
    EXPECT_EQ(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(gGameMode, kModeDeparture) << "the departing player stays in the departure";
    EXPECT_EQ(gCurrentCamera, gChaseView);
    FreeCameras();
}

// The record: the unit's part (status, the moving object's base record, steps, cover point, target,
// wait and scan ticks, its orders, movement state, destination, order target, goal, citadel, group
// links, evasion), each existing mount's ammunition and last fire tick in slot order, then the primary
// and secondary slots. A Wraith read from it keeps its turret, motion and drawn pose as placed. Placed
// on a human side with no target locked, the Wraith holds the one guard order every unit placed there
// gets.
TEST_F(WraithTest, ItsRecordIsTheUnitsPartTheMountsAndTheTwoSlots) {
    Wraith* w = m_wraith;
    w->m_hitPoints = 777;
    w->m_yaw = 300;
    w->m_status |= 0x10;
    w->m_stepX = 2.5f;
    w->m_waitUntilTick = 44;
    w->m_lastScanTick = 55;
    w->m_ticksSinceHit = 66;
    w->m_turretYaw = 400;
    w->m_gunPitch = -20;
    w->m_velocity[2] = 9.0f;
    w->m_departureTick = 1234;
    const AIOrder* order = w->m_order;
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->Next(), nullptr);
    ASSERT_FALSE(order->IsLoop());
    const int32_t slots[] = {0, 1, 5};
    for (int32_t slot : slots) {
        ASSERT_NE(w->m_mounts[slot], nullptr) << slot;
        w->m_mounts[slot]->m_ammo = 10 + slot;
        w->m_mounts[slot]->m_lastFireTick = 500 + slot;
    }
    w->m_primaryIndex = 5;
    w->m_secondaryIndex = 1;
    const std::vector<uint8_t> record = RecordOf([&](SaveStream& s) {
        s.WriteChar(static_cast<char>(w->m_status));
        s.WriteLong(w->m_id);
        s.WriteFloatArray(w->m_position, 3);
        s.WriteShort(w->m_roll).WriteShort(w->m_pitch).WriteShort(w->m_yaw);
        s.WriteInt(777).WriteInt(w->m_damageReduction).WriteInt(w->m_armourLevel);
        s.WriteFloat(2.5f).WriteFloat(w->m_stepZ);
        s.WriteFloatArray(w->m_coverPoint, 3);
        s.WriteLong(0).WriteLong(44).WriteInt(55);
        s.WriteInt(1).WriteInt(0); // one order, no cycle
        s.WriteInt(order->m_code).WriteLong(order->m_targetId).WriteInt(order->m_value);
        s.WriteInt(order->m_priority).WriteInt(static_cast<int32_t>(order->m_flags));
        s.WriteFloatArray(order->m_position, 3);
        s.WriteInt(w->m_lastTickInstruction);
        s.WriteFloatArray(w->m_destination, 3);
        s.WriteLong(w->m_orderTargetId);
        s.WriteFloatArray(w->m_goal, 3);
        s.WriteInt(-1).WriteLong(0).WriteLong(0);
        s.WriteInt(66).WriteInt(w->m_evasionStep).WriteInt(w->m_evasionTick).WriteLong(0);
        for (int32_t slot : slots) s.WriteInt(10 + slot).WriteInt(500 + slot);
        s.WriteInt(5).WriteInt(1);
    });
    EXPECT_EQ(RecordOf([&](SaveStream& s) { w->Save(s); }), record);

    // Read into a Wraith placed elsewhere, as a mission's start places it.
    const float extents[3] = {100.0f, 50.0f, 150.0f};
    auto* loaded = new Wraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
    const float at[3] = {50000.0f, 0.0f, 52000.0f};
    loaded->Place(m_side->NewObjectId(), at, 0, 0, 0);
    ASSERT_TRUE(LoadsWhole(record, [&](SaveStream& s) { return loaded->Load(s); }));
    EXPECT_EQ(loaded->m_id, w->m_id);
    EXPECT_EQ(loaded->m_position[0], 20000.0f);
    EXPECT_EQ(loaded->m_yaw, 300);
    EXPECT_EQ(loaded->m_hitPoints, 777);
    EXPECT_EQ(loaded->m_lastScanTick, 55);
    for (int32_t slot : slots) {
        EXPECT_EQ(loaded->m_mounts[slot]->m_ammo, 10 + slot) << slot;
        EXPECT_EQ(loaded->m_mounts[slot]->m_lastFireTick, 500 + slot) << slot;
    }
    EXPECT_EQ(loaded->m_primaryIndex, 5);
    EXPECT_EQ(loaded->m_secondaryIndex, 1);
    EXPECT_EQ(loaded->m_previousPose[0], 20000.0f);
    EXPECT_EQ(loaded->m_previousYaw, 300);
    EXPECT_EQ(loaded->m_turretYaw, 0) << "as placed";
    EXPECT_EQ(loaded->m_gunPitch, 0);
    EXPECT_EQ(loaded->m_velocity[2], 0.0f);
    EXPECT_EQ(loaded->m_departureTick, -1);
    Unregister(loaded);
    delete loaded;
}

} // namespace
