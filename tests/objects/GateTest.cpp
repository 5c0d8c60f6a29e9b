#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "DrawnArt.h"
#include "EffectsFixture.h"
#include "frame/SaveStream.h"
#include "mission/GridFile.h"
#include "mission/ScriptServices.h"
#include "objects/GateLine.h"
#include "objects/RisingBlocker.h"
#include "units/GridPathFinder.h"
#include "units/UnitsLinkService.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/TickLoop.h"

using namespace effects;

namespace {

constexpr float kHeightOffset = 100.0f;

class GateTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        const float extents[3] = {200.0f, kHeightOffset, 60.0f};
        auto* prototype = new RisingBlocker(extents, 200.0f, nullptr, 0, nullptr);
        prototype->m_kind = kKindRisingBlocker;
        ObjectBank::AddPrototype(kKindRisingBlocker, 0, prototype, CopyOf<RisingBlocker>);
        ClearPassabilityGrid();
        std::memset(gGridPathFinder.m_masterGrid, 0, sizeof gGridPathFinder.m_masterGrid);
        InstallUnitsLink(); // the blockers mark the path finder's map through the units
    }
    void TearDown() override {
        for (GateLine* g : m_gates) delete g;
        EffectsTest::TearDown();
    }
    GateLine* Build(std::vector<float> points) {
        m_gates.push_back(
            new GateLine("gate1", points.data(), static_cast<int32_t>(points.size() / 3), gPlayerTable[0]));
        return m_gates.back();
    }
    // The blockers from the first placed to the last.
    static std::vector<RisingBlocker*> Placed(const GateLine* gate) {
        std::vector<RisingBlocker*> all;
        for (RisingBlocker* b = gate->m_firstBlocker; b; b = b->m_next) all.insert(all.begin(), b);
        return all;
    }
    static bool Marked(const RisingBlocker* b) {
        const int32_t x = static_cast<int32_t>(b->m_position[0]), z = static_cast<int32_t>(b->m_position[2]);
        return IsCellBlocked(x >> 9, z >> 9) && gGridPathFinder.IsMasterBlocked(x >> 10, z >> 10);
    }
    std::vector<GateLine*> m_gates;
};

TEST_F(GateTest, BlockersStandEveryStepAlongEachSegmentAndStartRaisedAndMarked) {
    struct Case {
        std::vector<float> points;
        std::vector<float> alongX; // the blockers' x, first placed first
        int32_t firstOfGate;       // the first placed is the gate's first only on the first segment
    } cases[] = {
        {{20000, 0, 20000, 22000, 0, 20000}, {20000, 20502, 21004, 21506}, 1},
        {{20000, 0, 20000, 20502, 0, 20000}, {20000}, 1},
        {{20000, 0, 20000, 20503, 0, 20000}, {20000, 20502}, 1},
        {{20000, 0, 20000, 20000, 0, 20000}, {}, 0}, // a segment of no length places nothing
        {{20000, 0, 20000, 20000, 0, 20000, 20600, 0, 20000}, {20000, 20502}, 0},
        {{20000, 0, 20000}, {}, 0},
    };
    for (const Case& c : cases) {
        GateLine* gate = Build(c.points);
        const std::vector<RisingBlocker*> placed = Placed(gate);
        ASSERT_EQ(placed.size(), c.alongX.size()) << c.points.size();
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_FLOAT_EQ(placed[i]->m_position[0], c.alongX[i]);
            EXPECT_EQ(placed[i]->m_state, RisingBlocker::kRaised);
            EXPECT_EQ(placed[i]->m_firstOfGate, i == 0 ? c.firstOfGate : 0);
            EXPECT_TRUE(Marked(placed[i]));
            EXPECT_FLOAT_EQ(placed[i]->m_bottomHeight, placed[i]->m_topHeight - 3.0f * kHeightOffset);
        }
        EXPECT_EQ(gate->m_raised, 1);
    }
}

// The chain runs from the last placed: the first placed starts 39 ticks after it, each move takes 62
// ticks, and a cell is free only once its blocker is fully down. A cell that was marked before the
// gate came stays marked.
TEST_F(GateTest, LoweringRunsDownTheChainAndFreesCellsOnlyWhenDown) {
    SetPlacementBit(21004 >> 9, 20000 >> 9, kPlacementSet);
    GateLine* gate = Build({20000, 0, 20000, 22000, 0, 20000});
    const std::vector<RisingBlocker*> placed = Placed(gate);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[2]->m_placementMarkBefore, 1);
    gCurrentTick = 100;
    gate->Set(0);
    std::vector<int32_t> started(4, -1), ended(4, -1);
    for (int32_t t = 0; t < 200; ++t) {
        for (size_t i = 0; i < 4; ++i) {
            if (started[i] < 0 && placed[i]->m_state == RisingBlocker::kSinking)
                started[i] = placed[i]->m_startTick;
            // Seen lowered at the tick after the last move.
            if (ended[i] < 0 && placed[i]->m_state == RisingBlocker::kLowered) ended[i] = gCurrentTick;
            // The pass map's cells are twice as wide, so a neighbour may free one first.
            const int32_t x = static_cast<int32_t>(placed[i]->m_position[0]);
            if (placed[i]->m_state == RisingBlocker::kSinking) {
                EXPECT_TRUE(IsCellBlocked(x >> 9, 20000 >> 9)) << i;
            }
        }
        Tick();
    }
    EXPECT_EQ(started[3], 100);
    EXPECT_EQ(started[2], 113);
    EXPECT_EQ(started[1], 126);
    EXPECT_EQ(started[0], 139);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(ended[i] - started[i], RisingBlocker::kMoveTicks) << i;
        EXPECT_LE(ended[i] - started[i], RisingBlocker::kMoveTicks + 1) << i;
        EXPECT_FLOAT_EQ(placed[i]->m_position[1], placed[i]->m_bottomHeight);
    }
    const int32_t row = 20000 >> 9;
    EXPECT_FALSE(IsCellBlocked(20000 >> 9, row));
    EXPECT_TRUE(IsCellBlocked(21004 >> 9, row)); // it was there before the gate
    EXPECT_FALSE(gGridPathFinder.IsMasterBlocked(21004 >> 10, 20000 >> 10));

    // Raised again: each cell is blocked from the first tick of its blocker's rise.
    gate->Set(1);
    EXPECT_TRUE(Marked(placed[3]));
    EXPECT_FALSE(IsCellBlocked(20000 >> 9, row));
    Tick(200);
    for (RisingBlocker* b : placed) {
        EXPECT_EQ(b->m_state, RisingBlocker::kRaised);
        EXPECT_FLOAT_EQ(b->m_position[1], b->m_topHeight);
        EXPECT_EQ(b->m_yaw, b->m_restHeading);
        EXPECT_TRUE(Marked(b));
    }
}

// Only the picture runs ahead: in a network game a moving blocker is drawn carried on by the ticks the
// display's clock is ahead, up or down its travel and no further, its heading turned 16 a tick; a
// still one, and any in a game alone, is drawn where it stands; a lowered one at rest still shows.
TEST_F(GateTest, AMovingBlockerIsDrawnAheadInANetworkGame) {
    GateLine* gate = Build({20000, 0, 20000, 20100, 0, 20000});
    RisingBlocker* b = Placed(gate).at(0);
    auto* art = new DrawnArt();
    b->m_art = art;
    const float top = b->m_topHeight, bottom = b->m_bottomHeight, speed = b->m_speed;
    ASSERT_GT(speed, 0.0f);
    constexpr int32_t kLead = 3, kYaw = 100;
    const struct {
        const char* what;
        int32_t network, state;
        float y, drawnY;
        int32_t drawnYaw;
    } cases[] = {
        {"sinking", 1, RisingBlocker::kSinking, top - 10 * speed, top - 13 * speed, kYaw - 48},
        {"sinking near the bottom", 1, RisingBlocker::kSinking, bottom + speed, bottom, kYaw - 48},
        {"rising", 1, RisingBlocker::kRising, bottom + 5 * speed, bottom + 8 * speed, kYaw + 48},
        {"rising near the top", 1, RisingBlocker::kRising, top - speed, top, kYaw + 48},
        {"raised", 1, RisingBlocker::kRaised, top, top, kYaw},
        {"sinking alone", 0, RisingBlocker::kSinking, top - 10 * speed, top - 10 * speed, kYaw},
    };
    gCurrentTick = gAllowedTick = 500;
    gFrameTick = gAllowedTick + kLead;
    for (const auto& c : cases) {
        gNetworkGame = c.network;
        b->m_state = c.state;
        b->m_position[1] = c.y;
        b->m_yaw = kYaw;
        b->m_flags &= ~kFlagKeepDrawnSpheres;
        const int32_t draws = art->m_draws;
        b->Draw();
        EXPECT_EQ(art->m_draws, draws + 1) << c.what;
        EXPECT_FLOAT_EQ(b->m_drawnPosition[1], c.drawnY) << c.what;
        EXPECT_EQ(b->m_drawnYaw, c.drawnYaw) << c.what;
        EXPECT_FLOAT_EQ(art->m_drawn.m[1][3], c.drawnY) << c.what;
        EXPECT_EQ(b->m_position[1], c.y) << c.what << ": the simulation stays where it is";
    }
    // Lowered and at rest after its first draw there, it keeps being drawn.
    b->m_state = RisingBlocker::kLowered;
    b->m_position[1] = bottom;
    for (int32_t draw = 1; draw <= 3; ++draw) {
        b->Draw();
        EXPECT_FLOAT_EQ(art->m_drawn.m[1][3], bottom) << draw;
    }
    EXPECT_EQ(art->m_draws, 9);
    gNetworkGame = 0;
    gFrameTick = gAllowedTick = 0;
}

TEST_F(GateTest, TheScriptReachesOnlyGatesThatExist) {
    GateLine* gate = Build({20000, 0, 20000, 21000, 0, 20000});
    GateLine* table[1] = {gate};
    GateLine** keptGates = gGates;
    const int32_t keptCount = gGateCount;
    gGates = table;
    gGateCount = 1;
    ScriptServices services;
    EXPECT_EQ(services.GateUpFlag(0), &gate->m_raised);
    for (int32_t outside : {-1, 1, 1000}) {
        EXPECT_EQ(services.GateUpFlag(outside), nullptr);
        services.LowerGate(outside); // does nothing
    }
    EXPECT_EQ(gate->m_firstBlocker->m_state, RisingBlocker::kRaised);
    services.LowerGate(0);
    EXPECT_EQ(gate->m_firstBlocker->m_state, RisingBlocker::kSinking);
    gGates = keptGates;
    gGateCount = keptCount;
}

TEST_F(GateTest, BlockersComeBackFromASaveAndARecordThatDoesNotFitIsRefused) {
    GateLine* gate = Build({20000, 0, 20000, 21000, 0, 20000});
    gate->Set(0);
    Tick(200);
    ASSERT_EQ(gate->m_firstBlocker->m_state, RisingBlocker::kLowered);
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    GateLine* gates[1] = {gate};
    SaveGateBlockers(out, gates, 1);
    ASSERT_FALSE(out.m_failed);

    // The same level again, its gate raised, then the save read over it.
    for (RisingBlocker* b = gate->m_firstBlocker; b; b = b->m_next) b->Remove();
    GateLine* again = Build({20000, 0, 20000, 21000, 0, 20000});
    std::rewind(file);
    SaveStream in;
    in.m_file = file;
    GateLine* rebuilt[1] = {again};
    ASSERT_EQ(LoadGateBlockers(in, rebuilt, 1), 1);
    for (RisingBlocker* b : Placed(again)) {
        EXPECT_EQ(b->m_state, RisingBlocker::kLowered);
        EXPECT_FALSE(Marked(b));
    }
    EXPECT_EQ(again->m_raised, 0);

    // A gate of another line does not take the record.
    GateLine* elsewhere = Build({40000, 0, 40000, 41000, 0, 40000});
    std::rewind(file);
    SaveStream wrong;
    wrong.m_file = file;
    GateLine* other[1] = {elsewhere};
    EXPECT_EQ(LoadGateBlockers(wrong, other, 1), 0);
    EXPECT_FLOAT_EQ(elsewhere->m_firstBlocker->m_position[0], Placed(elsewhere).back()->m_position[0]);
    for (RisingBlocker* b : Placed(elsewhere)) EXPECT_TRUE(Marked(b));
    std::fclose(file);
}

} // namespace
