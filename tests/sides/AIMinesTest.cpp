// The strategist's mine fields round its citadels and the operations its tasks share: which cells get
// a mine, how the laying is spread over ticks, and which of them draw from the shared random table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "frame/SaveStream.h"
#include "objects/WeaponSpec.h"
#include "render/WorldSize.h"
#include "sides/AITaskFixture.h"
#include "sides/UnitStats.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "world/ObjectBank.h"
#include "world/PassabilityGrid.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kMineLevel = 16;  // the Imperium's level entry for ground mines
constexpr int32_t kMineModel = 5;   // the weapon stat that names the mine's model
constexpr float kMiddle = 40960.0f; // a citadel in the middle of the world, on a square's corner

// The visibility grid's cell of a point.
int32_t VisibilityCell(float x, float z) {
    return (static_cast<int32_t>(z) >> kSquareShift) * kSquaresPerSide +
           (static_cast<int32_t>(x) >> kSquareShift);
}

class MineFieldTest : public AITaskTest {
protected:
    void SetUp() override {
        AITaskTest::SetUp();
        InitUnitStats();
        ImperiumPlayer& side = Imperium();
        side.ResetLevels();
        side.m_levels[kMineLevel] = 0;
        side.m_mineWeapon = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        const int32_t p[WeaponSpec::kParameterCount] = {
            kKindGroundMine, 0, 40, 0, 20, 300, 3, -1, 2, 80, 1, -1, 100, 0};
        side.m_mineWeapon->Set(p);
        const auto model = static_cast<int16_t>(side.GetWeaponStat(kKindGroundMine, kKindWraith, kMineModel));
        ObjectBank::AddPlainPrototype(kKindGroundMine, model, 0, false);
        m_model = model;
        std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
        std::memset(gPassabilityGrid, 0, sizeof gPassabilityGrid);
    }
    void TearDown() override {
        AITaskTest::TearDown();
        ObjectBank::FreeAll();
        gBaseAreaMaps.Free();
        std::memset(gPassabilityGrid, 0, sizeof gPassabilityGrid);
    }

    // The citadels' mine patterns, as a saved game hands them over.
    void SetPatterns(const std::vector<BaseAreaMap>& maps) {
        std::FILE* file = std::tmpfile();
        SaveStream out;
        out.m_file = file;
        out.WriteInt(static_cast<int32_t>(maps.size()));
        for (const BaseAreaMap& map : maps)
            out.WriteCharArray(reinterpret_cast<const char*>(&map.rows[0][0]), kBaseMapBytes);
        std::rewind(file);
        SaveStream in;
        in.m_file = file;
        ASSERT_TRUE(gBaseAreaMaps.Load(in, static_cast<int32_t>(m_citadels.size())));
        std::fclose(file);
    }
    // The Imperium's ground mines, as (x, z) points.
    std::vector<std::pair<float, float>> Mines() {
        std::vector<std::pair<float, float>> found;
        Player& side = Imperium();
        for (BasicObject* list : {&side.m_otherMovers, &side.m_units, &side.m_statics})
            for (BasicObject* o = list->m_sideNext; o; o = o->m_sideNext)
                if (o->m_kind == kKindGroundMine) found.push_back({o->m_position[0], o->m_position[2]});
        return found;
    }
    // Lays until the queue is empty, a tick a call; the number of calls.
    int32_t LayAll(CommanderAI& ai) {
        int32_t calls = 0;
        while (ai.m_mineQueue && calls < 100) {
            ai.LayMines();
            ++calls;
        }
        return calls;
    }

    int16_t m_model = 0;
};

// One pattern cell round each citadel: a free cell gets its mine at the jittered point; a cell off the
// world, in sight of a side, holding a mine at that very point or blocked gets none, and keeps its
// mark for a later field. Laying never draws from the shared table.
TEST_F(MineFieldTest, EachPatternCellGetsAMineUnlessSomethingForbidsIt) {
    struct Case {
        const char* what;
        float citadelX;
        int32_t row, bit;
        float x, z; // the cell's point: (bit << 9) + cx + j - 20480, j = (212 x (row x bit + 1)) & 511
        std::function<void(float x, float z)> spoil;
        int32_t mines; // at the point afterwards
    };
    const auto none = [](float, float) {};
    const auto cell = [](float v) { return static_cast<int32_t>(v) >> 9; }; // of the passability map
    const Case cases[] = {
        {"free", 20480.0f, 40, 40, 20948.0f, 41428.0f, none, 1},
        {"first cell", 40960.0f, 0, 0, 20692.0f, 20692.0f, none, 1},
        {"off the world", 2048.0f, 40, 0, -18220.0f, 41172.0f, none, 0},
        {"seen", 61440.0f, 40, 40, 61908.0f, 41428.0f,
         [](float x, float z) { gVisibilityGrid[VisibilityCell(x, z)] = 4; }, 0},
        {"mine there", 81920.0f, 40, 40, 82388.0f, 41428.0f,
         [this](float x, float z) {
             BasicObject* mine = ObjectBank::Take(kKindGroundMine, m_model);
             const float at[3] = {x, 0.0f, z};
             mine->Place(Imperium().NewObjectId(), at, 0, 0, 0);
             Imperium().AddObject(mine);
         },
         1},
        {"blocked", 102400.0f, 40, 40, 102868.0f, 41428.0f,
         [&](float x, float z) {
             gPassabilityGrid[cell(z)][cell(x) >> 3] |= static_cast<uint8_t>(1u << (cell(x) & 7));
         },
         0},
    };
    std::vector<BaseAreaMap> maps(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        MakeCitadel(kSideImperium, cases[i].citadelX, kMiddle, {{0}});
        maps[i].Mark(cases[i].bit, cases[i].row);
    }
    CommanderAI& ai = Start();
    SetPatterns(maps);
    for (const Case& c : cases) c.spoil(c.x, c.z);
    const int32_t draws = gRandomIndex;
    for (size_t i = 0; i < std::size(cases); ++i) ai.MarkForMines(static_cast<int32_t>(i));
    EXPECT_EQ(LayAll(ai), static_cast<int32_t>(std::size(cases))) << "one field a call";
    EXPECT_EQ(gRandomIndex, draws);
    EXPECT_EQ(ai.m_miningCitadel, -1);
    const auto mines = Mines();
    size_t expected = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(std::count(mines.begin(), mines.end(), std::make_pair(c.x, c.z)), c.mines) << c.what;
        EXPECT_TRUE(gBaseAreaMaps.Map(static_cast<int32_t>(i)).IsMarked(c.bit, c.row)) << c.what;
        expected += static_cast<size_t>(c.mines);
    }
    EXPECT_EQ(mines.size(), expected) << "no mine elsewhere";
}

// A field of many mines is laid a row at a time until a call has laid more than ten, and goes on
// from the next row at the next tick.
TEST_F(MineFieldTest, ABigFieldIsSpreadOverTicks) {
    MakeCitadel(kSideImperium, kMiddle, kMiddle, {{0}});
    CommanderAI& ai = Start();
    BaseAreaMap map;
    for (int32_t bit = 20; bit < 30; ++bit) map.Mark(bit, 10); // ten mines: not yet more than ten
    map.Mark(5, 11);                                           // the eleventh ends the call
    for (int32_t bit = 20; bit < 25; ++bit) map.Mark(bit, 12);
    SetPatterns({map});
    ai.MarkForMines(0);
    ai.LayMines();
    EXPECT_EQ(Mines().size(), 11u);
    EXPECT_EQ(ai.m_miningRow, 12);
    EXPECT_EQ(ai.m_miningCitadel, 0);
    ai.LayMines();
    EXPECT_EQ(Mines().size(), 16u);
    EXPECT_EQ(ai.m_mineQueue, 0u);
    EXPECT_EQ(ai.m_miningCitadel, -1);
}

// A level may hold more citadels than the 32-bit masks have bits: those past bit 31 are never queued
// for mines nor marked as alerted, and the ones that fit still are.
TEST_F(MineFieldTest, CitadelsPastTheMasksTakeNoBit) {
    for (int32_t i = 0; i < 34; ++i)
        MakeCitadel(kSideImperium, 8000.0f + 3000.0f * static_cast<float>(i), kMiddle, {{0}});
    CommanderAI& ai = Start();
    for (int32_t i : {32, 33}) ai.MarkForMines(i);
    EXPECT_EQ(ai.m_mineQueue, 0u);
    ai.MarkForMines(31);
    EXPECT_EQ(ai.m_mineQueue, 1u << 31);
    std::vector<BaseAreaMap> maps(34);
    maps[31].Mark(40, 40);
    SetPatterns(maps);
    EXPECT_EQ(LayAll(ai), 1);
    EXPECT_EQ(Mines().size(), 1u);

    // Every tower in sight: the alert reaches the first 32 citadels only.
    std::memset(gVisibilityGrid, 1, sizeof gVisibilityGrid);
    for (Citadel* c : m_citadels) {
        c->m_slots[0]->m_structure->m_position[0] = c->m_slotPositions[0][0];
        c->m_slots[0]->m_structure->m_position[2] = c->m_slotPositions[0][2];
    }
    gCurrentTick = 64;
    gCurrentPlayer = gPlayerTable[kSideImperium];
    ai.RefreshPicture(1);
    EXPECT_EQ(ai.m_ownCount, 34);
    EXPECT_EQ(ai.m_alertMask, 0xFFFFFFFFu);
    EXPECT_EQ(ai.m_alertTick[33], 64) << "the citadel is alerted all the same";
}

// The shared operations: which draw from the shared random table and how many times, and what they
// give. A booster is picked by up to two draws in that order: the first chooses where the walk over
// the pairings starts, the second, taken only when no pairing is ready, where the walk over the buy
// order starts.
TEST_F(MineFieldTest, SharedOperationsDrawInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> counts; // upgrade type, count the Imperium owns
        std::vector<float> draws;
        std::function<int32_t(CommanderAI&)> call;
        int32_t result;
        int32_t drawsTaken;
    };
    const auto booster = [](CommanderAI& ai) { return ai.PickBooster(); };
    const auto toBuy = [](CommanderAI& ai) { return ai.PickUpgradeToBuy(); };
    const Case cases[] = {
        // The walk starts after pairing trunc(5 r): 0.0 tries tanks first, 0.2 bombers first.
        {"tank booster first", {{2, 2}, {4, 2}}, {0.0f}, booster, 7, 1},
        {"bomber booster first", {{2, 2}, {4, 2}}, {0.2f}, booster, 9, 1},
        {"booster owned", {{2, 2}, {7, 1}, {4, 2}}, {0.0f}, booster, 9, 1},
        // Two energy buildings never call for the dish: that pairing is the personality's.
        {"never the dish", {{10, 2}, {2, 1}, {4, 1}, {1, 1}, {3, 1}}, {0.9f, 0.0f}, booster, 4, 2},
        // No pairing ready: the buy order's least owned type, the walk starting after trunc(11 r).
        {"least owned", {{2, 1}, {10, 1}, {1, 1}, {3, 1}}, {0.0f, 0.5f}, booster, 4, 2},
        {"ties to the walk's first", {}, {0.0f, 0.0f}, booster, 10, 2},
        {"ties after the walk's start", {}, {0.0f, 0.15f}, booster, 4, 2},
        {"want a tank building", {}, {}, toBuy, 2, 0},
        {"want an energy building", {{2, 1}}, {}, toBuy, 10, 0},
        {"one of each", {{2, 1}, {10, 1}, {4, 1}, {1, 1}, {3, 1}}, {}, toBuy, 0, 0},
    };
    MakeCitadel(kSideImperium, kMiddle, kMiddle, {{0}, kEmptySlot});
    CommanderAI& ai = Start();
    Classify();
    m_citadels[0]->m_installed = 1;
    for (const Case& c : cases) {
        for (int32_t& count : Imperium().m_upgradeCounts) count = 0;
        for (auto [type, count] : c.counts) Imperium().m_upgradeCounts[type] = count;
        gRandomIndex = 100;
        for (size_t i = 0; i < c.draws.size(); ++i) gRandomTable[100 + i] = c.draws[i];
        EXPECT_EQ(c.call(ai), c.result) << c.what;
        EXPECT_EQ(gRandomIndex - 100, c.drawsTaken) << c.what;
    }
}

// The watch on a hostile citadel's health and the record of visits: fixed values for the divisions
// the level may leave without a divisor.
TEST_F(MineFieldTest, HealthWatchAndVisitsStayFinite) {
    Citadel* bare = MakeCitadel(0, 20000.0f, kMiddle, {kEmptySlot, kEmptySlot});
    Citadel* built = MakeCitadel(0, 60000.0f, kMiddle, {{0, 80, 100}, {1, 100, 100}});
    CommanderAI& ai = Start();
    gCurrentTick = 1000;
    // Nothing standing: whole as far as the watch can tell, and no loss when the window closes.
    ai.WatchCitadelHealth(bare->m_index, 1);
    EXPECT_EQ(ai.m_healthPercent[0], 100);
    EXPECT_EQ(ai.m_healthMax[0], 0);
    ai.WatchCitadelHealth(bare->m_index, 0);
    EXPECT_EQ(ai.m_healthLossRate[0], 0);
    EXPECT_EQ(ai.m_healthSince[0], -1);
    // 90 % at the start, 45 % at the close: a loss of 45; a later smaller loss decays it to a tenth.
    ai.WatchCitadelHealth(built->m_index, 1);
    EXPECT_EQ(ai.m_healthPercent[1], 90);
    ai.WatchCitadelHealth(built->m_index, 1);
    EXPECT_EQ(ai.m_healthSince[1], 1000) << "an open window stays as it opened";
    static_cast<HardPointPiece*>(built->m_slots[0]->m_structure)->m_hitPoints = 0;
    static_cast<HardPointPiece*>(built->m_slots[1]->m_structure)->m_hitPoints = 90;
    ai.WatchCitadelHealth(built->m_index, 0);
    EXPECT_EQ(ai.m_healthLossRate[1], 45);
    ai.WatchCitadelHealth(built->m_index, 1);
    ai.WatchCitadelHealth(built->m_index, 0);
    EXPECT_EQ(ai.m_healthLossRate[1], 4);

    // Visits: half the tick the first time, then the mean of the gap and the last mean.
    ai.m_currentTask = kTaskAttackWave;
    ai.m_tasks[kTaskAttackWave].m_citadel = built;
    gCurrentTick = 1001;
    ai.RecordVisit();
    EXPECT_EQ(ai.m_attackGap[1], 500);
    gCurrentTick = 2001;
    ai.RecordVisit();
    EXPECT_EQ(ai.m_attackGap[1], 750);
    EXPECT_EQ(ai.m_lastAttackOn[1], 2001);
}

} // namespace
