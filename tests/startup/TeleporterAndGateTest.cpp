// The sample level's teleporter and gate played as a player would: the Wraith drives forward and
// sideways along the base square's edge onto the teleporter there, lands on the valley road, flattens
// a tree standing there, drives on into the gate's raised blockers and stops; once the script lowers
// the gate it drives through. Two processes play it and must agree.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SampleLevelRun.h"
#include "mission/GridFile.h"
#include "net/NetSession.h"
#include "objects/Explosion.h"
#include "objects/GateLine.h"
#include "objects/RisingBlocker.h"
#include "objects/Teleporter.h"
#include "objects/WorldProp.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward and strafing left together, which runs along +x from the
// start slot, held to the end.
constexpr const char* kPlay = "key-down:UP@300,key-down:LEFT@300";
constexpr uint32_t kMissionMs = 30000; // about 940 ticks: checksums every 128th
constexpr float kLandingReach = 2.0f * kCellSize;
constexpr float kPastTheGate = 2.0f * kCellSize;
// The tree the run puts on the valley road between the landing point and the gate, in cells.
constexpr float kTreeAt[2] = {29.0f, 172.35f};
constexpr int32_t kTreeSubtype = 0;

struct Outcome {
    int32_t teleportTick = -1, lowerTick = -1, passTick = -1;
    bool onTriggerBefore = false, landedAtDestination = false, stoppedAtGate = false;
    float landX = 0, landZ = 0, xAtLowering = 0;
    // The tree: the tick it was flattened, and whether a blast went off where it stood.
    int32_t treeFlattenedTick = -1;
    bool blastAtTree = false;
    std::string Text() const {
        char text[320];
        std::snprintf(text, sizeof text, "teleport %d at %.1f %.1f lower %d x %.1f pass %d tree %d%s",
                      teleportTick, landX, landZ, lowerTick, xAtLowering, passTick, treeFlattenedTick,
                      blastAtTree ? " blast" : "");
        return text;
    }
};

struct TeleporterAndGate : SampleLevelRun {
    Outcome out;
    float last[3] = {0, 0, 0};
    WorldProp* tree = nullptr;
    int32_t treeId = 0;

    // One of the level's props.
    static WorldProp* LevelProp() {
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side ? side->m_statics.m_sideNext : nullptr; o; o = o->m_sideNext) {
                auto* prop = o->m_kind == kKindSceneryProp ? dynamic_cast<WorldProp*>(o) : nullptr;
                if (prop) return prop;
            }
        return nullptr;
    }

    // A tree from the bank on the valley road, where the Wraith lands, of the side that holds the
    // level's props.
    void PlantTree() {
        const WorldProp* prop = LevelProp();
        Player* side = prop ? SideOfId(prop->m_id) : nullptr;
        tree = side ? dynamic_cast<WorldProp*>(ObjectBank::Take(kKindSceneryProp, kTreeSubtype)) : nullptr;
        if (!tree) return;
        const float at[3] = {kTreeAt[0] * kCellSize, 0.0f, kTreeAt[1] * kCellSize};
        tree->Place(side->NewObjectId(), at, 0, 0, 0);
        side->AddObject(tree);
        treeId = tree->m_id;
    }

    // A blast set off near a point on a tick: the prop's own death blast. (The jump's blast follows the
    // Wraith to its landing, and the fragile fragments a tree leaves burst under its tracks later.)
    static bool BlastNear(const float* at, int32_t tick) {
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side ? side->m_otherMovers.m_sideNext : nullptr; o; o = o->m_sideNext) {
                const auto* blast = o->m_kind == kKindExplosion ? dynamic_cast<const Explosion*>(o) : nullptr;
                if (blast && blast->m_startTick == tick &&
                    std::hypot(o->m_position[0] - at[0], o->m_position[2] - at[2]) < kLandingReach)
                    return true;
            }
        return false;
    }

    void LookAtProps(int32_t ran) {
        const float treeSpot[3] = {kTreeAt[0] * kCellSize, 0.0f, kTreeAt[1] * kCellSize};
        if (treeId != 0 && out.treeFlattenedTick < 0 && tree->m_id != treeId) out.treeFlattenedTick = ran;
        if (out.treeFlattenedTick >= 0 && ran - out.treeFlattenedTick < 32 &&
            BlastNear(treeSpot, out.treeFlattenedTick))
            out.blastAtTree = true;
    }

    // The teleporter nearest the start slot: the one the drive meets.
    static const Teleporter* StartTeleporter() {
        const Teleporter* best = nullptr;
        float nearest = 1e30f;
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side ? side->m_statics.m_sideNext : nullptr; o; o = o->m_sideNext) {
                const auto* t = o->m_kind == kKindTeleporter ? dynamic_cast<const Teleporter*>(o) : nullptr;
                const float d = t ? std::hypot(o->m_position[0] - gStartSlotPositions[0][0],
                                               o->m_position[2] - gStartSlotPositions[0][2])
                                  : 1e30f;
                if (d < nearest) nearest = d, best = t;
            }
        return best;
    }

    // The gate's line: the blockers' least x.
    static float GateX() {
        float x = 1e30f;
        for (const RisingBlocker* b = gGates[0]->m_firstBlocker; b; b = b->m_next)
            x = std::fmin(x, b->m_position[0]);
        return x;
    }

    void Look(Wraith* w) {
        const int32_t ran = gCurrentTick - 1;
        const Teleporter* t = StartTeleporter();
        if (t && out.teleportTick < 0 &&
            std::hypot(w->m_position[0] - last[0], w->m_position[2] - last[2]) > kLandingReach) {
            out.teleportTick = ran;
            out.landX = w->m_position[0] / kCellSize;
            out.landZ = w->m_position[2] / kCellSize;
            out.onTriggerBefore = std::hypot(last[0] - t->m_position[0], last[2] - t->m_position[2]) <
                                  Teleporter::kRadius + w->m_radius;
            out.landedAtDestination = std::hypot(w->m_position[0] - t->m_destination[0],
                                                 w->m_position[2] - t->m_destination[2]) < kLandingReach;
        }
        if (gGateCount == 1 && out.lowerTick < 0 && !gGates[0]->m_raised) {
            out.lowerTick = ran;
            out.xAtLowering = w->m_position[0] / kCellSize;
            out.stoppedAtGate = (w->m_wraithFlags & kWraithObstructed) && w->m_position[0] < GateX() &&
                                GateX() - w->m_position[0] < kLandingReach;
        }
        if (out.lowerTick >= 0 && out.passTick < 0 && w->m_position[0] > GateX() + kPastTheGate)
            out.passTick = ran;
        LookAtProps(ran);
        for (int a = 0; a < 3; ++a) last[a] = w->m_position[a];
    }

    void RunMission(int32_t* exitCode) {
        Play play;
        play.keys = kPlay;
        play.mostMs = kMissionMs;
        play.start = [this] {
            const Wraith* w = LocalWraith();
            for (int a = 0; a < 3; ++a) last[a] = w->m_position[a];
            PlantTree();
        };
        play.look = [this] { Look(LocalWraith()); };
        *exitCode = SampleLevelRun::RunMission(play);
    }
};

TEST_F(TeleporterAndGate, ChildRun) {
    if (!std::getenv("HALVOREN_TELEPORT_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), out.Text().c_str());
}

TEST_F(TeleporterAndGate, TheWraithIsCarriedToTheValleyRoadAndPassesTheGateOnlyOnceItIsLowered) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_GE(sums.size(), 7u);

    ASSERT_GE(out.teleportTick, 0) << "the teleporter never carried the Wraith: " << out.Text();
    EXPECT_TRUE(out.onTriggerBefore) << "it jumped without touching the trigger: " << out.Text();
    EXPECT_TRUE(out.landedAtDestination) << out.Text();

    ASSERT_GT(out.lowerTick, out.teleportTick) << "the script never lowered the gate: " << out.Text();
    EXPECT_TRUE(out.stoppedAtGate) << "the raised gate did not hold the Wraith: " << out.Text();
    ASSERT_GT(out.passTick, out.lowerTick) << "the Wraith never passed the lowered gate: " << out.Text();
    // The chain sinks one blocker after another; the Wraith passes only once the one ahead is down.
    EXPECT_GE(out.passTick - out.lowerTick, RisingBlocker::kMoveTicks) << out.Text();

    // The tree on the road went under the Wraith without a blast, before the gate held it.
    ASSERT_NE(treeId, 0) << "no tree was planted";
    EXPECT_GT(out.treeFlattenedTick, out.teleportTick) << out.Text();
    EXPECT_LT(out.treeFlattenedTick, out.lowerTick) << out.Text();
    EXPECT_FALSE(out.blastAtTree) << out.Text();

    const ChildRun child = RunChildTest("HALVOREN_TELEPORT_CHILD=1", "TeleporterAndGate.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), out.Text());
}

} // namespace
