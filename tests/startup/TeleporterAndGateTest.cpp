// The sample level's teleporter and gate played as a player would: the Wraith drives forward and
// sideways along the base square's edge onto the teleporter there and lands on the valley road. On
// open ground the hull slides round what it meets rather than stopping: a tree standing on the road
// turns it aside and stays standing, and the gate's raised blockers turn it aside along them without
// its ever crossing their line; once the script lowers the gate their cells are open again. Two
// processes play it and must agree.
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
#include "world/PassabilityGrid.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward and strafing left together, which runs along +x from the
// start slot, held to the end.
constexpr const char* kPlay = "key-down:UP@300,key-down:LEFT@300";
constexpr uint32_t kMissionMs = 30000; // about 940 ticks: checksums every 128th
constexpr float kLandingReach = 2.0f * kCellSize;
// The tree the run puts on the valley road between the landing point and the gate, in cells.
constexpr float kTreeAt[2] = {29.0f, 172.9f};
constexpr int32_t kTreeSubtype = 0;

struct Outcome {
    int32_t teleportTick = -1, lowerTick = -1, openTick = -1;
    bool onTriggerBefore = false, landedAtDestination = false;
    float landX = 0, landZ = 0;
    // The first tick the hull was turned aside near the tree and near the raised gate; whether it
    // crossed the gate's line between its blockers while they stood.
    int32_t treeMetTick = -1, gateMetTick = -1;
    bool crossedRaisedGate = false;
    // The tree: the tick it was flattened, and whether a blast went off where it stood.
    int32_t treeFlattenedTick = -1;
    bool blastAtTree = false;
    std::string Text() const {
        char text[320];
        std::snprintf(
            text, sizeof text, "teleport %d at %.1f %.1f met tree %d gate %d%s lower %d open %d tree %d%s",
            teleportTick, landX, landZ, treeMetTick, gateMetTick, crossedRaisedGate ? " crossed" : "",
            lowerTick, openTick, treeFlattenedTick, blastAtTree ? " blast" : "");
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

    // The nearest blocker's distance on the ground.
    static float GateDistance(const float* at) {
        float d = 1e30f;
        for (const RisingBlocker* b = gGates[0]->m_firstBlocker; b; b = b->m_next)
            d = std::fmin(d, std::hypot(b->m_position[0] - at[0], b->m_position[2] - at[2]));
        return d;
    }

    // Whether the way from one position to the next crosses the gate's line between its end
    // blockers' cells.
    static bool CrossesGate(const float* from, const float* to) {
        const float x = GateX();
        if ((from[0] < x) == (to[0] < x)) return false;
        const float t = (x - from[0]) / (to[0] - from[0]);
        const float z = from[2] + t * (to[2] - from[2]);
        for (const RisingBlocker* b = gGates[0]->m_firstBlocker; b; b = b->m_next)
            if (std::fabs(z - b->m_position[2]) < kCellSize / 2.0f) return true;
        return false;
    }

    // Whether every blocker's cell is open.
    static bool GateOpen() {
        for (const RisingBlocker* b = gGates[0]->m_firstBlocker; b; b = b->m_next)
            if (IsCellBlocked(static_cast<int32_t>(b->m_position[0]) >> kCellShift,
                              static_cast<int32_t>(b->m_position[2]) >> kCellShift))
                return false;
        return true;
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
        const bool turnedAside = (w->m_wraithFlags & kWraithObstructed) != 0;
        const float treeSpot[3] = {kTreeAt[0] * kCellSize, 0.0f, kTreeAt[1] * kCellSize};
        if (out.teleportTick >= 0 && turnedAside && out.treeMetTick < 0 &&
            std::hypot(w->m_position[0] - treeSpot[0], w->m_position[2] - treeSpot[2]) < kLandingReach)
            out.treeMetTick = ran;
        if (gGateCount == 1 && gGates[0]->m_raised) {
            if (turnedAside && out.gateMetTick < 0 && GateDistance(w->m_position) < kLandingReach)
                out.gateMetTick = ran;
            if (out.teleportTick >= 0 && out.teleportTick != ran && CrossesGate(last, w->m_position))
                out.crossedRaisedGate = true;
        }
        if (gGateCount == 1 && out.lowerTick < 0 && !gGates[0]->m_raised) out.lowerTick = ran;
        if (out.lowerTick >= 0 && out.openTick < 0 && GateOpen()) out.openTick = ran;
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

TEST_F(TeleporterAndGate, TheWraithIsCarriedToTheValleyRoadAndTurnedAsideByATreeAndTheRaisedGate) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_GE(sums.size(), 7u);

    ASSERT_GE(out.teleportTick, 0) << "the teleporter never carried the Wraith: " << out.Text();
    EXPECT_TRUE(out.onTriggerBefore) << "it jumped without touching the trigger: " << out.Text();
    EXPECT_TRUE(out.landedAtDestination) << out.Text();

    // The tree on the road turned the hull aside and still stands, without a blast.
    ASSERT_NE(treeId, 0) << "no tree was planted";
    EXPECT_GT(out.treeMetTick, out.teleportTick) << "the Wraith never met the tree: " << out.Text();
    EXPECT_EQ(out.treeFlattenedTick, -1) << out.Text();
    EXPECT_FALSE(out.blastAtTree) << out.Text();

    // The raised gate turned it aside along the blockers; it never crossed between them.
    EXPECT_GT(out.gateMetTick, out.treeMetTick) << "the Wraith never met the raised gate: " << out.Text();
    EXPECT_FALSE(out.crossedRaisedGate) << out.Text();
    // The script lowers it; the chain sinks one blocker after another and then every cell is open.
    ASSERT_GT(out.lowerTick, out.gateMetTick) << "the script never lowered the gate: " << out.Text();
    EXPECT_GE(out.openTick - out.lowerTick, RisingBlocker::kMoveTicks) << out.Text();

    const ChildRun child = RunChildTest("HALVOREN_TELEPORT_CHILD=1", "TeleporterAndGate.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), out.Text());
}

} // namespace
