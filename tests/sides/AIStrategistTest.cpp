// The Imperium's strategist: its planning, its dispatch, and its saved record.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SavedRecord.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/WeaponMount.h"
#include "sides/AI.h"
#include "sides/AISpawnFixture.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "units/PathNode.h"

namespace {

// These tests run the Imperium's strategist over a level of three citadels that the fixture lays
// out and registers before each test. A test calls Start to get the strategist held by the
// Imperium's player, sets its fields and the shared globals by hand, then plans directly or steps
// it tick by tick. The saving tests pass its state through temporary files or byte records into a
// second strategist, which must be started before it loads. The tick, the random index, the
// settings and the path finders are globals shared by all strategists, so a test that repeats a
// run must first put back those it depends on.
class StrategistTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats();
        SetImperiumDefaults();
        // Sized once before any address is taken: m_table and the mission's citadel table point
        // into this vector, so letting it grow later would leave them dangling.
        m_citadels.resize(3);
        for (int32_t i = 0; i < 3; ++i) {
            m_citadels[i].m_index = i;
            // The boxes start at x = 20000, 50000 and 80000 and are 2000 wide, so no two overlap.
            const float x = 20000.0f + 30000.0f * static_cast<float>(i);
            const float box[4] = {x, 20000.0f, x + 2000.0f, 22000.0f};
            std::copy(box, box + 4, m_citadels[i].m_box);
            m_table.push_back(&m_citadels[i]);
        }
        SetMissionCitadels(m_table.data(), 3);
        gCurrentPlayer = gPlayerTable[kSideImperium];
        spawn_fixture::FileSpawnPrototypes();
    }
    void TearDown() override {
        // The mission's table points at this fixture's citadels, which die with the fixture, so it
        // must let go of them first.
        SetMissionCitadels(nullptr, 0);
        spawn_fixture::ClearSpawned();
        SideTest::TearDown();
    }
    ImperiumPlayer& Imperium() { return *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]); }
    // The setting has to be in place before StartStrategist: with 1 the strategist begins with the
    // squad task already running, with 0 without it. The player keeps the strategist; callers only
    // borrow the reference.
    CommanderAI& Start(int32_t initialSquad) {
        gImperiumSettings.m_makeInitialSquad = initialSquad;
        Imperium().ResetLevels();
        Imperium().StartStrategist();
        return *Imperium().m_strategist;
    }
    // The tick moves on before each Think, so the first thought comes one tick after the present
    // and the last at the given tick itself. If that tick has already been reached, nothing runs.
    void ThinkTo(CommanderAI& strategist, int32_t tick) {
        while (gCurrentTick < tick) {
            ++gCurrentTick;
            strategist.Think();
        }
    }

    std::vector<Citadel> m_citadels;
    std::vector<Citadel*> m_table;
};

TEST(StrategistArithmetic, LevelSettingsNeverOverflowOrLeaveNumbers) {
    // A sum past either end of the integer range stops at that end instead of wrapping, which
    // would turn a far-off tick into one long past. A sum that fits, such as 100 + 999999999, is
    // left exact.
    EXPECT_EQ(TickPlus(INT_MAX - 5, 960), INT_MAX);
    EXPECT_EQ(TickPlus(100, 999999999), 1000000099);
    EXPECT_EQ(TickPlus(INT_MIN + 1, -10), INT_MIN);
    // Converting NaN or a number outside the integer range is undefined in C++, so each such input
    // needs a fixed result that is the same on every machine.
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt(-1e300), INT_MIN);
    EXPECT_EQ(TruncToInt(-2.9), -2) << "cut toward zero";
    // A level of one citadel divides by 1: holding it is 0, losing it -1; never infinity.
    EXPECT_EQ(HoldingFraction(0, 1), 0.0);
    EXPECT_EQ(HoldingFraction(-1, 1), -1.0);
    EXPECT_EQ(HoldingFraction(-1, 0), -1.0);
    // 2 over 5 less one is 0.5. With no citadels at all the divisor is still held to 1, which is
    // why the line before gives -1.
    EXPECT_EQ(HoldingFraction(2, 5), 0.5);
    // Citadels past the 32-bit masks take no bit.
    EXPECT_EQ(CitadelBit(31), 1u << 31);
    // Shifting a 32-bit value by 32 or by a negative count is undefined in C++, so these indices
    // must give an empty mask, not the bit of some other citadel.
    EXPECT_EQ(CitadelBit(32), 0u);
    EXPECT_EQ(CitadelBit(-1), 0u);
    // Settings outside 0 to 2 are held to the nearer end: -3 acts as 0 and 7 as 2.
    for (auto [setting, used] : {std::pair{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}}) {
        gImperiumSettings.m_ksatAttackType = setting;
        EXPECT_EQ(KsatAttackType(), used) << setting;
    }
    char letter = 0;
    int32_t number = 0;
    // The origin is J 1 and the far corner A 10: letters fall while numbers rise across the map.
    MapLocationOf(0.0f, 0.0f, &letter, &number);
    EXPECT_EQ(letter, 'J');
    EXPECT_EQ(number, 1);
    MapLocationOf(131071.0f, 131071.0f, &letter, &number);
    EXPECT_EQ(letter, 'A');
    EXPECT_EQ(number, 10);
}

// Without a citadel, units or money for a squad the strategist gives up for good, even when money
// comes later; with the money it sends a squad and counts it.
TEST_F(StrategistTest, TheFallenBranchSendsASquadOrGivesUpForGood) {
    CommanderAI& strategist = Start(0);
    const int32_t cost = Imperium().GetUnitPrice(39) + Imperium().GetUpgradePrice(0);
    // The first pass has exactly the price and the second one credit less, so the boundary itself
    // is tested: meeting the price is enough.
    for (auto [credits, task] : {std::pair{cost, kTaskSquad}, {cost - 1, kTaskGiveUp}}) {
        // Each pass must start with nothing running, or the task left by the pass before would
        // still show in the mask and affect what may start.
        strategist.m_activeTasks = 0;
        strategist.m_squadsMade = 0;
        Imperium().m_credits = credits;
        // Moves to the next multiple of 32, the ticks on which planning falls. From 45 it adds 32
        // - 13 = 19 and lands on 64; from a multiple it goes a full 32 on, so the tick always
        // advances.
        gCurrentTick += 32 - gCurrentTick % 32;
        strategist.PlanTasks();
        EXPECT_EQ(strategist.ActiveTasks(), 1u << task) << credits;
        EXPECT_EQ(strategist.m_squadsMade, task == kTaskSquad ? 1 : 0);
    }
    Imperium().m_credits = cost * 10;
    // The tick is a multiple of 32 here, so 320 more bring ten planning ticks, each with money for
    // a squad, and none may undo the giving up left by the second pass.
    ThinkTo(strategist, gCurrentTick + 320);
    EXPECT_TRUE(strategist.IsTaskActive(kTaskGiveUp));
    EXPECT_EQ(strategist.m_squadsMade, 0);
    EXPECT_EQ(Imperium().IsAlive(), 0);
}

// A running squad lets only the selling and buying start: no expansion, attack, defence, raid or
// tower replacement, however much calls for them.
TEST_F(StrategistTest, ARunningSquadBlocksTheLaterStarts) {
    CommanderAI& strategist = Start(1);
    ASSERT_EQ(strategist.ActiveTasks(), 1u << kTaskSquad);
    m_citadels[0].m_owner = &Imperium(); // owned, with no tower: a tower and upgrades are wanted
    m_citadels[1].m_owner = gPlayerTable[0];
    // With both an owned and an enemy citadel on the map and the next strike's tick already past,
    // the later tasks have their reasons to start.
    gCurrentTick = 3200;
    strategist.m_nextKsatTick = 0;
    strategist.PlanTasks();
    EXPECT_EQ(strategist.ActiveTasks(), (1u << kTaskSquad) | (1u << kTaskBuyUpgrades));
    // The counterpart: the same world with no task running. The starts seen now show that the
    // squad held them back above, not some missing cause.
    strategist.m_activeTasks = 0;
    strategist.PlanTasks();
    EXPECT_TRUE(strategist.IsTaskActive(kTaskDefend));
    EXPECT_TRUE(strategist.IsTaskActive(kTaskReplaceTower));
    EXPECT_TRUE(strategist.IsTaskActive(kTaskExpand));
}

// Planning runs on every 32nd tick only; the running tasks take turns, one step a tick.
TEST_F(StrategistTest, TasksTakeTurnsOneStepATick) {
    CommanderAI& strategist = Start(0);
    Imperium().m_credits = 0;
    strategist.m_activeTasks = (1u << kTaskBuyUpgrades) | (1u << kTaskGiveUp);
    strategist.m_ownCount = 1;
    strategist.m_nextPurchaseTick = 1 << 30; // the buying waits: its steps change nothing
    // Ticks 1 to 4 contain no multiple of 32, so planning cannot change the two tasks set by hand.
    gCurrentTick = 1;
    std::vector<int32_t> served;
    for (int32_t i = 0; i < 4; ++i) {
        strategist.Think();
        served.push_back(strategist.CurrentTask());
        ++gCurrentTick;
    }
    // 1 and 13 are the numbers of the two running tasks: the turn passes over the idle ones
    // between them and comes round from the last to the first.
    EXPECT_EQ(served, (std::vector<int32_t>{1, 13, 1, 13}));
    strategist.m_tasks[kTaskBuyUpgrades].m_phase = 1; // past its only phase: the task ends
    // The turn is given to the buying by hand, so that a single Think is enough to find it past
    // its phase and end it.
    strategist.m_currentTask = kTaskBuyUpgrades;
    strategist.Think();
    EXPECT_EQ(strategist.ActiveTasks(), 1u << kTaskGiveUp);
    // Ending a task stamps it with the current tick, 5 here after four steps from tick 1.
    EXPECT_EQ(strategist.m_tasks[kTaskBuyUpgrades].m_stamp, gCurrentTick);
}

std::vector<char> SaveOf(CommanderAI& strategist) {
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    strategist.Save(out);
    // The file began empty, so the position after saving is the length of the record. The rewind
    // that follows is also what allows a stream just written to be read.
    std::vector<char> bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

int32_t LoadInto(CommanderAI& strategist, const std::vector<char>& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    SaveStream in;
    in.m_file = file;
    const int32_t loaded = strategist.Load(in);
    std::fclose(file);
    // OnLoaded runs only after an accepted record, since a refused one gives it nothing sound to
    // work from.
    if (loaded) strategist.OnLoaded();
    return loaded;
}

void MidTask(CommanderAI& strategist, Citadel* target) {
    strategist.m_activeTasks = (1u << kTaskExpand) | (1u << kTaskAttackWave);
    strategist.m_tasks[kTaskExpand].m_phase = 2;
    strategist.m_tasks[kTaskAttackWave].m_subPhase = 1;
    strategist.m_tasks[kTaskAttackWave].m_citadel = target;
    strategist.m_currentTask = kTaskAttackWave;
    strategist.m_miningRow = 17;
    strategist.m_defenderState[1] = 1;
    // Entry 9 lies beyond the level's three citadels while entry 1 lies within, so one record
    // shows both what is kept and what is dropped.
    strategist.m_defenderState[9] = 1;
    strategist.m_defenderKinds[5] = 2;
    strategist.m_tasks[kTaskExpand].m_targetId = 4711; // names no object
    strategist.m_raidSpawnPointCount = 3;
    // Far beyond the ticks the test runs through, 641 to 736, so no strike comes due in them.
    strategist.m_nextKsatTick = 5000;
}

// The shared path finders are part of the world a saved game carries beside the strategist: the
// second run starts from them as they were saved.
struct SavedFinders {
    // The file stays open from here to the destructor, so one object must own it alone.
    SavedFinders() : file(std::tmpfile()) {
        SaveStream out;
        out.m_file = file;
        gGridPathFinder.Save(out);
        gAStarPathFinder.Save(out);
    }
    ~SavedFinders() { std::fclose(file); }
    // The finders are read in the order they were written, as the file holds nothing but the two
    // records end to end. Rewinding first lets it be called more than once.
    bool Restore() {
        std::rewind(file);
        SaveStream in;
        in.m_file = file;
        return gGridPathFinder.Load(in) && gAStarPathFinder.Load(in);
    }
    std::FILE* file;
};

// A game saved mid-task loads into a fresh strategist of the same level as the very same state:
// same checksum, same record, and the same checksums as it runs on.
TEST_F(StrategistTest, AGameSavedMidTaskRunsOnTheSame) {
    CommanderAI& strategist = Start(0);
    gCurrentTick = 640;
    MidTask(strategist, &m_citadels[2]);
    const std::vector<char> saved = SaveOf(strategist);
    // Taken before the first run, as are the finders: both runs must draw the same values from the
    // shared random table.
    const int32_t savedRandom = gRandomIndex;
    SavedFinders finders;
    std::vector<int32_t> sums;
    // 96 ticks from 640 take in the planning ticks 672, 704 and 736. A sum is kept for each tick
    // so that a difference shows at the tick where it begins.
    for (int32_t i = 0; i < 96; ++i) {
        ++gCurrentTick;
        strategist.Think();
        sums.push_back(strategist.Checksum());
    }

    CommanderAI loaded;
    loaded.Start(strategist.m_id);
    ASSERT_EQ(LoadInto(loaded, saved), 1);
    EXPECT_EQ(loaded.m_tasks[kTaskAttackWave].m_citadel, &m_citadels[2]);
    EXPECT_EQ(loaded.m_defenderState[1], 1) << "the first n states are kept";
    EXPECT_EQ(loaded.m_defenderState[9], 0) << "the others read 0";
    EXPECT_EQ(loaded.m_tasks[kTaskExpand].m_targetObject, nullptr) << "an id naming nothing becomes null";
    // The bytes match even though state 9 was lost, because the record never carried it. The id
    // 4711 survives as a number although its object is null.
    EXPECT_EQ(SaveOf(loaded), saved);
    // The first run moved the tick, the random index and the finders on. All three go back before
    // the second run, or the sums could part though the loading was right.
    gCurrentTick = 640;
    gRandomIndex = savedRandom;
    ASSERT_TRUE(finders.Restore());
    for (int32_t i = 0; i < 96; ++i) {
        ++gCurrentTick;
        loaded.Think();
        ASSERT_EQ(loaded.Checksum(), sums[static_cast<size_t>(i)]) << "tick " << gCurrentTick;
    }
}

// The strategist's record written from its table, item by item. What it holds of other kinds (the
// unit part, the mine layer's mount, the mine patterns, the assessment and the paths) their own
// writers write.
std::vector<uint8_t> RecordFromItsTable(CommanderAI& s) {
    // The number of citadels in the level, 3 here. Arrays kept per citadel may be longer, but the
    // record takes only their first n entries.
    const auto n = static_cast<int32_t>(s.m_turretCallInsLeft.size());
    auto idOf = [](const BasicObject* o) { return o ? o->m_id : 0; };
    // Gathers one field from all the tasks, since the record stores them field by field and not
    // task by task. The returned vector lives until the end of the full statement, so passing its
    // data() straight to a write is valid.
    auto ofTasks = [&s](auto field) {
        std::vector<int32_t> values;
        for (const AITask& task : s.m_tasks) values.push_back(static_cast<int32_t>(task.*field));
        return values;
    };
    // The order of these writes is the format itself: moving one changes the bytes and breaks the
    // comparison with Save.
    return RecordOf([&](SaveStream& o) {
        s.AI::Save(o);
        // The flag comes first so that a reader knows whether a mount follows.
        o.WriteInt(s.m_mineLayer ? 1 : 0);
        if (s.m_mineLayer) s.m_mineLayer->Save(o);
        gBaseAreaMaps.Save(o);
        o.WriteInt(s.m_lastRefreshTick);
        for (const auto& row : s.m_attacksBy) o.WriteIntArray(row, 4);
        o.WriteInt(static_cast<int32_t>(s.m_activeTasks));
        // Each step is narrowed to one byte: first the phases of all 14 tasks, then all their
        // sub-phases.
        for (auto field : {&AITask::m_phase, &AITask::m_subPhase}) {
            std::vector<char> steps;
            for (const AITask& task : s.m_tasks) steps.push_back(static_cast<char>(task.*field));
            o.WriteCharArray(steps.data(), 14);
        }
        o.WriteInt(s.m_currentTask);
        s.m_assessment.Save(o);
        // Kind 3 is written before kind 2; sorting this list would swap two values in the record.
        for (int32_t kind : {0, 1, 3, 2}) o.WriteInt(s.m_nextCallIn[kind]);
        o.WriteInt(s.m_holdingScale);
        for (const auto* array : {&s.m_turretCallInsLeft, &s.m_defenceRoundsLeft, &s.m_repairsLeft})
            o.WriteIntArray(array->data(), n);
        for (int32_t v :
             {s.m_ownCount, s.m_neutralCount, s.m_enemyCount, s.m_needTower, s.m_enemyTowerless,
              s.m_emptySlots, s.m_citadelsWithRoom, s.m_surplusEnergyBuildings, s.m_attackInterval,
              s.m_ksatWarningEnd, s.m_lastAttackerSide, static_cast<int32_t>(s.m_alertMask),
              static_cast<int32_t>(s.m_mannedTowerSides), s.m_raidVictimSide, s.m_recentlyAttacked})
            o.WriteInt(v);
        for (const AI* unit : s.m_defenders) o.WriteLong(idOf(unit));
        for (const auto& row : s.m_raiders)
            for (const AI* unit : row) o.WriteLong(idOf(unit));
        for (const auto* array :
             {&s.m_defenderState, &s.m_defenderCount, &s.m_defenderKinds, &s.m_defenderSlotsUsed,
              &s.m_attackedTick, &s.m_weakestSlot, &s.m_alertTick, &s.m_lostTick})
            o.WriteIntArray(array->data(), n); // the first n entries
        o.WriteInt(static_cast<int32_t>(s.m_mineQueue)).WriteInt(s.m_miningCitadel).WriteInt(s.m_miningRow);
        o.WriteInt(s.m_lastAttackTick);
        o.WriteFloat(s.m_weakestHealth);
        // Index 0 is a real citadel, so a task without one is written as -1. Units, by contrast,
        // use id 0 for none.
        for (const AITask& task : s.m_tasks) o.WriteInt(task.m_citadel ? task.m_citadel->m_index : -1);
        o.WriteIntArray(ofTasks(&AITask::m_value).data(), 14);
        for (const auto* array : {&s.m_healthLossRate, &s.m_healthPercent, &s.m_healthMax, &s.m_healthSince})
            o.WriteIntArray(array->data(), n);
        o.WriteLongArray(ofTasks(&AITask::m_targetId).data(), 14);
        // The paths are the exception to the field-by-field layout: each task's two stand
        // together, A before B.
        for (const AITask& task : s.m_tasks) {
            task.m_pathA->Save(o);
            task.m_pathB->Save(o);
        }
        o.WriteIntArray(ofTasks(&AITask::m_pathRequest).data(), 14);
        for (const auto& point : s.m_raidTargetPos) o.WriteFloatArray(point, 3);
        for (auto count :
             {&AITask::m_aavCount, &AITask::m_tankCount, &AITask::m_soldierCount, &AITask::m_bomberCount})
            o.WriteIntArray(ofTasks(count).data(), 14);
        o.WriteInt(s.m_nextPurchaseTick);
        o.WriteIntArray(ofTasks(&AITask::m_unitsSent).data(), 14);
        // 112 is 14 tasks times 8 places. The task changes fastest, then the place, and the four
        // tables are written together: p = 15 is task 1, place 1, in tables 0 to 3.
        for (int32_t p = 0; p < 112; ++p) {
            const AITask& task = s.m_tasks[p % 14];
            for (int32_t table = 0; table < 4; ++table) o.WriteLong(idOf(task.m_units[table][p / 14]));
        }
        o.WriteFloatArray(s.m_squadTarget, 3);
        o.WriteInt(s.m_recaptureSlot)
            .WriteInt(s.m_personality)
            .WriteInt(s.m_nextKsatTick)
            .WriteInt(s.m_squadsMade);
        o.WriteIntArray(ofTasks(&AITask::m_stamp).data(), 14);
        o.WriteIntArray(ofTasks(&AITask::m_repeat).data(), 14);
        o.WriteInt(s.m_towerlessWaves).WriteInt(s.m_psychoState).WriteInt(s.m_psychoWaves);
        for (const auto* array :
             {&s.m_scoreEffectiveness, &s.m_scoreUpgradeUse, &s.m_scoreLode, &s.m_scorePlatformProximity,
              &s.m_scorePlatformHealth, &s.m_scoreOwnerProximity, &s.m_scoreAttackHistory, &s.m_attackGap})
            o.WriteIntArray(array->data(), n);
        o.WriteLongArray(s.m_lastAttackOn.data(), n);
        o.WriteInt(s.m_raidNextTick);
        for (const auto& point : s.m_raidSpawnPoints) o.WriteFloatArray(point, 3);
        o.WriteInt(s.m_raidSpawnPointCount).WriteInt(s.m_raidSpawnCursor);
        o.WriteIntArray(s.m_raidEndTick, 4);
        o.WriteInt(s.m_startCursor).WriteInt(s.m_ksatFar).WriteInt(s.m_raidSide);
        o.WriteLong(s.m_raidTargetId);
        o.WriteInt(s.m_raidTargetLost);
    });
}

// A path node taken from the pool keeps the cells of its last use past its count, and a saved path
// writes its nodes whole: cleared, they no longer depend on the tests run before.
void ClearUnusedCells(Path& path) {
    for (PathNode* node = path.m_firstNode; node; node = node->Next()) {
        PathNode::Points& p = node->m_points;
        std::fill(p.x + p.count, p.x + kPathNodePoints, uint8_t{0});
        std::fill(p.z + p.count, p.z + kPathNodePoints, uint8_t{0});
    }
}

// Every task field holds a value of its own, and so do the defender states and kinds: the strategist
// writes its table's record, and one read from it keeps the first n defender states and kinds, the
// rest of them 0 until the next refresh.
TEST_F(StrategistTest, TheRecordIsItsTableItemByItem) {
    CommanderAI& s = Start(0);
    std::vector<AI> units(5);
    for (size_t k = 0; k < units.size(); ++k) units[k].m_id = 900 + static_cast<int32_t>(k);
    for (int32_t t = 0; t < kTaskCount; ++t) {
        AITask& task = s.m_tasks[t];
        task.m_phase = static_cast<uint8_t>(t % 4);
        task.m_subPhase = static_cast<uint8_t>(t + 1);
        // Tasks 3, 7 and 11 get no citadel, so the -1 entries are covered too.
        task.m_citadel = t % 4 == 3 ? nullptr : &m_citadels[static_cast<size_t>(t % 3)];
        task.m_value = 100 + t;
        task.m_targetId = 1000 + t;
        // Paths hold one to three points, so their lengths differ as well: task 5 gets (5, 40),
        // (6, 39) and (7, 38).
        for (int32_t k = 0; k <= t % 3; ++k)
            task.m_pathA->AppendPoint(static_cast<uint8_t>(t + k), static_cast<uint8_t>(40 - k), 1.0f, k);
        task.m_pathB->AppendPoint(static_cast<uint8_t>(t), 7, 2.0f, 0);
        ClearUnusedCells(*task.m_pathA);
        ClearUnusedCells(*task.m_pathB);
        task.m_pathRequest = 200 + t;
        // The four counts and the number sent are each shifted by one, so two columns written in
        // the wrong order would show. Task 6 gets 6, 7, 0, 1 and 2.
        task.m_aavCount = t % 8;
        task.m_tankCount = (t + 1) % 8;
        task.m_soldierCount = (t + 2) % 8;
        task.m_bomberCount = (t + 3) % 8;
        task.m_unitsSent = (t + 4) % 8;
        for (int32_t table = 0; table < kTaskUnitTables; ++table)
            for (int32_t place = 0; place < kTaskUnitPlaces; ++place) {
                // The remainder runs from 0 to 5, and 5 stands for an empty place. Table 1, place
                // 2, task 4 gives 3 + 10 + 4 = 17, remainder 5, hence null; table 0, place 0, task
                // 0 gives the unit with id 900.
                const size_t k = static_cast<size_t>(table * 3 + place * 5 + t) % (units.size() + 1);
                task.m_units[table][place] = k < units.size() ? &units[k] : nullptr;
            }
        task.m_stamp = 5000 + 3 * t;
        task.m_repeat = t / 2;
    }
    // The entries past the third are filled too, so the zeros expected after loading prove that
    // they were dropped and not merely never set.
    for (size_t k = 0; k < s.m_defenderState.size(); ++k)
        s.m_defenderState[k] = 1 + static_cast<int32_t>(k % 2);
    for (size_t k = 0; k < s.m_defenderKinds.size(); ++k) s.m_defenderKinds[k] = 3 + static_cast<int32_t>(k);
    ClearUnusedCells(s.m_assessment.m_workPath);
    const std::vector<uint8_t> record = RecordFromItsTable(s);
    EXPECT_EQ(RecordOf([&](SaveStream& o) { s.Save(o); }), record);

    CommanderAI loaded;
    loaded.Start(s.m_id);
    ASSERT_TRUE(LoadsWhole(record, [&](SaveStream& s) { return loaded.Load(s); }));
    EXPECT_EQ(loaded.m_defenderState,
              (std::vector<int32_t>{1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(loaded.m_defenderKinds, (std::vector<int32_t>{3, 4, 5, 0, 0, 0, 0, 0, 0}));
    for (int32_t t = 0; t < kTaskCount; ++t) {
        EXPECT_EQ(loaded.m_tasks[t].m_phase, t % 4);
        EXPECT_EQ(loaded.m_tasks[t].m_subPhase, t + 1);
        EXPECT_EQ(loaded.m_tasks[t].m_stamp, 5000 + 3 * t);
    }
    EXPECT_EQ(loaded.Checksum(), s.Checksum());
    // The units go before the strategist that holds them.
    for (AITask& task : s.m_tasks)
        for (auto& table : task.m_units)
            for (AI*& unit : table) unit = nullptr;
}

// A record that cannot belong to this level is refused, and the mission start fails.
TEST_F(StrategistTest, ARecordOutOfRangeIsRefused) {
    Citadel stranger;
    stranger.m_index = 99;
    // Each entry spoils a single field of a strategist that is otherwise fresh, so a refusal can
    // be traced to that field. Several sit just past the last valid value: task 14, mining citadel
    // 3 and an own count of 4 in a level of three. Only the first uses the stranger, whose index
    // 99 names no citadel here.
    const std::vector<std::pair<const char*, void (*)(CommanderAI&, Citadel*)>> cases = {
        {"citadel index", [](CommanderAI& s, Citadel* c) { s.m_tasks[kTaskRepair].m_citadel = c; }},
        {"task", [](CommanderAI& s, Citadel*) { s.m_activeTasks |= 1u << 14; }},
        {"task 0", [](CommanderAI& s, Citadel*) { s.m_activeTasks |= 1u; }},
        {"current task", [](CommanderAI& s, Citadel*) { s.m_currentTask = 14; }},
        {"phase", [](CommanderAI& s, Citadel*) { s.m_tasks[kTaskRaid].m_phase = 9; }},
        {"mine row", [](CommanderAI& s, Citadel*) { s.m_miningRow = 81; }},
        {"mining citadel", [](CommanderAI& s, Citadel*) { s.m_miningCitadel = 3; }},
        {"mine queue", [](CommanderAI& s, Citadel*) { s.m_mineQueue = 1u << 5; }},
        {"cursor", [](CommanderAI& s, Citadel*) { s.m_raidSpawnCursor = 21; }},
        {"count", [](CommanderAI& s, Citadel*) { s.m_ownCount = 4; }},
        {"point", [](CommanderAI& s, Citadel*) { s.m_squadTarget[1] = std::nanf(""); }},
        {"search cursor", [](CommanderAI& s, Citadel*) { s.m_assessment.m_candidateIndex = 7; }},
        {"path", [](CommanderAI& s,
                    Citadel*) { s.m_tasks[kTaskRaid].m_pathB->m_firstNode->m_points.readPosition = 40; }},
    };
    for (const auto& [what, spoil] : cases) {
        // A new pair for every case keeps one spoiled field from reaching the next. Save writes
        // the bad value as it stands; refusing it is up to Load.
        CommanderAI original;
        original.Start(68);
        spoil(original, &stranger);
        const std::vector<char> saved = SaveOf(original);
        CommanderAI fresh;
        fresh.Start(68);
        EXPECT_EQ(LoadInto(fresh, saved), 0) << what;
    }
    // A raid's force is what the level's share makes of it, past the unit rows or below 0: its record
    // loads as written.
    CommanderAI raiding;
    raiding.Start(68);
    // A range check on these counts, like the one that refuses phase 9, would turn away records a
    // real raid can produce.
    raiding.m_tasks[kTaskRaid].m_soldierCount = 80;
    raiding.m_tasks[kTaskRaid].m_tankCount = -6;
    const std::vector<char> saved = SaveOf(raiding);
    CommanderAI fresh;
    fresh.Start(68);
    ASSERT_EQ(LoadInto(fresh, saved), 1);
    EXPECT_EQ(fresh.m_tasks[kTaskRaid].m_soldierCount, 80);
    EXPECT_EQ(fresh.m_tasks[kTaskRaid].m_tankCount, -6);
}

} // namespace
