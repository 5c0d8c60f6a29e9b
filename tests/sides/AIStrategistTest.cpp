// The Imperium's strategist: its planning, its dispatch, and its saved record.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "sides/AI.h"
#include "sides/AISpawnFixture.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "units/AStarPathFinder.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "units/PathNode.h"

namespace {

class StrategistTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats();
        SetImperiumDefaults();
        m_citadels.resize(3);
        for (int32_t i = 0; i < 3; ++i) {
            m_citadels[i].m_index = i;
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
        SetMissionCitadels(nullptr, 0);
        spawn_fixture::ClearSpawned();
        SideTest::TearDown();
    }
    ImperiumPlayer& Imperium() { return *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]); }
    CommanderAI& Start(int32_t initialSquad) {
        gImperiumSettings.m_makeInitialSquad = initialSquad;
        Imperium().ResetLevels();
        Imperium().StartStrategist();
        return *Imperium().m_strategist;
    }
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
    EXPECT_EQ(TickPlus(INT_MAX - 5, 960), INT_MAX);
    EXPECT_EQ(TickPlus(100, 999999999), 1000000099);
    EXPECT_EQ(TickPlus(INT_MIN + 1, -10), INT_MIN);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt(-1e300), INT_MIN);
    EXPECT_EQ(TruncToInt(-2.9), -2) << "cut toward zero";
    // A level of one citadel divides by 1: holding it is 0, losing it -1; never infinity.
    EXPECT_EQ(HoldingFraction(0, 1), 0.0);
    EXPECT_EQ(HoldingFraction(-1, 1), -1.0);
    EXPECT_EQ(HoldingFraction(-1, 0), -1.0);
    EXPECT_EQ(HoldingFraction(2, 5), 0.5);
    // Citadels past the 32-bit masks take no bit.
    EXPECT_EQ(CitadelBit(31), 1u << 31);
    EXPECT_EQ(CitadelBit(32), 0u);
    EXPECT_EQ(CitadelBit(-1), 0u);
    for (auto [setting, used] : {std::pair{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}}) {
        gImperiumSettings.m_ksatAttackType = setting;
        EXPECT_EQ(KsatAttackType(), used) << setting;
    }
    char letter = 0;
    int32_t number = 0;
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
    for (auto [credits, task] : {std::pair{cost, kTaskSquad}, {cost - 1, kTaskGiveUp}}) {
        strategist.m_activeTasks = 0;
        strategist.m_squadsMade = 0;
        Imperium().m_credits = credits;
        gCurrentTick += 32 - gCurrentTick % 32;
        strategist.PlanTasks();
        EXPECT_EQ(strategist.ActiveTasks(), 1u << task) << credits;
        EXPECT_EQ(strategist.m_squadsMade, task == kTaskSquad ? 1 : 0);
    }
    Imperium().m_credits = cost * 10;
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
    gCurrentTick = 3200;
    strategist.m_nextKsatTick = 0;
    strategist.PlanTasks();
    EXPECT_EQ(strategist.ActiveTasks(), (1u << kTaskSquad) | (1u << kTaskBuyUpgrades));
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
    gCurrentTick = 1;
    std::vector<int32_t> served;
    for (int32_t i = 0; i < 4; ++i) {
        strategist.Think();
        served.push_back(strategist.CurrentTask());
        ++gCurrentTick;
    }
    EXPECT_EQ(served, (std::vector<int32_t>{1, 13, 1, 13}));
    strategist.m_tasks[kTaskBuyUpgrades].m_phase = 1; // past its only phase: the task ends
    strategist.m_currentTask = kTaskBuyUpgrades;
    strategist.Think();
    EXPECT_EQ(strategist.ActiveTasks(), 1u << kTaskGiveUp);
    EXPECT_EQ(strategist.m_tasks[kTaskBuyUpgrades].m_stamp, gCurrentTick);
}

std::vector<char> SaveOf(CommanderAI& strategist) {
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    strategist.Save(out);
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
    strategist.m_defenderState[9] = 1;
    strategist.m_defenderKinds[5] = 2;
    strategist.m_tasks[kTaskExpand].m_targetId = 4711; // names no object
    strategist.m_raidSpawnPointCount = 3;
    strategist.m_nextKsatTick = 5000;
}

// The shared path finders are part of the world a saved game carries beside the strategist: the
// second run starts from them as they were saved.
struct SavedFinders {
    SavedFinders() : file(std::tmpfile()) {
        SaveStream out;
        out.m_file = file;
        gGridPathFinder.Save(out);
        gAStarPathFinder.Save(out);
    }
    ~SavedFinders() { std::fclose(file); }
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
    const int32_t savedRandom = gRandomIndex;
    SavedFinders finders;
    std::vector<int32_t> sums;
    for (int32_t i = 0; i < 96; ++i) {
        ++gCurrentTick;
        strategist.Think();
        sums.push_back(strategist.Checksum());
    }

    CommanderAI loaded;
    loaded.Start(strategist.m_id);
    ASSERT_EQ(LoadInto(loaded, saved), 1);
    EXPECT_EQ(loaded.m_tasks[kTaskAttackWave].m_citadel, &m_citadels[2]);
    EXPECT_EQ(loaded.m_defenderState[9], 1) << "every slot's state is kept";
    EXPECT_EQ(loaded.m_tasks[kTaskExpand].m_targetObject, nullptr) << "an id naming nothing becomes null";
    EXPECT_EQ(SaveOf(loaded), saved);
    gCurrentTick = 640;
    gRandomIndex = savedRandom;
    ASSERT_TRUE(finders.Restore());
    for (int32_t i = 0; i < 96; ++i) {
        ++gCurrentTick;
        loaded.Think();
        ASSERT_EQ(loaded.Checksum(), sums[static_cast<size_t>(i)]) << "tick " << gCurrentTick;
    }
}

// The FNV-1a sum of a record's bytes.
uint64_t SumOf(const std::vector<char>& bytes) {
    uint64_t sum = 14695981039346656037ull;
    for (char c : bytes) sum = (sum ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return sum;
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

// Saved games of earlier runs load byte for byte: every task field holds a value of its own, so a
// field written in another place or order changes the record's sum.
TEST_F(StrategistTest, TheTaskFieldsKeepTheirPlaceInTheRecord) {
    CommanderAI& s = Start(0);
    std::vector<AI> units(5);
    for (size_t k = 0; k < units.size(); ++k) units[k].m_id = 900 + static_cast<int32_t>(k);
    for (int32_t t = 0; t < kTaskCount; ++t) {
        AITask& task = s.m_tasks[t];
        task.m_phase = static_cast<uint8_t>(t % 4);
        task.m_subPhase = static_cast<uint8_t>(t + 1);
        task.m_citadel = t % 4 == 3 ? nullptr : &m_citadels[static_cast<size_t>(t % 3)];
        task.m_value = 100 + t;
        task.m_targetId = 1000 + t;
        for (int32_t k = 0; k <= t % 3; ++k)
            task.m_pathA->AppendPoint(static_cast<uint8_t>(t + k), static_cast<uint8_t>(40 - k), 1.0f, k);
        task.m_pathB->AppendPoint(static_cast<uint8_t>(t), 7, 2.0f, 0);
        ClearUnusedCells(*task.m_pathA);
        ClearUnusedCells(*task.m_pathB);
        task.m_pathRequest = 200 + t;
        task.m_aavCount = t % 8;
        task.m_tankCount = (t + 1) % 8;
        task.m_soldierCount = (t + 2) % 8;
        task.m_bomberCount = (t + 3) % 8;
        task.m_unitsSent = (t + 4) % 8;
        for (int32_t table = 0; table < kTaskUnitTables; ++table)
            for (int32_t place = 0; place < kTaskUnitPlaces; ++place) {
                const size_t k = static_cast<size_t>(table * 3 + place * 5 + t) % (units.size() + 1);
                task.m_units[table][place] = k < units.size() ? &units[k] : nullptr;
            }
        task.m_stamp = 5000 + 3 * t;
        task.m_repeat = t / 2;
    }
    ClearUnusedCells(s.m_assessment.m_workPath);
    const std::vector<char> record = SaveOf(s);
    EXPECT_EQ(record.size(), 10001u);
    EXPECT_EQ(SumOf(record), 7687191955545204825ull);
    // The units go before the strategist that holds them.
    for (AITask& task : s.m_tasks)
        for (auto& table : task.m_units)
            for (AI*& unit : table) unit = nullptr;
}

// A record that cannot belong to this level is refused, and the mission start fails.
TEST_F(StrategistTest, ARecordOutOfRangeIsRefused) {
    Citadel stranger;
    stranger.m_index = 99;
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
        {"force", [](CommanderAI& s, Citadel*) { s.m_tasks[kTaskRaid].m_tankCount = -1; }},
        {"point", [](CommanderAI& s, Citadel*) { s.m_squadTarget[1] = std::nanf(""); }},
        {"search cursor", [](CommanderAI& s, Citadel*) { s.m_assessment.m_candidateIndex = 7; }},
        {"path", [](CommanderAI& s,
                    Citadel*) { s.m_tasks[kTaskRaid].m_pathB->m_firstNode->m_points.readPosition = 40; }},
    };
    for (const auto& [what, spoil] : cases) {
        CommanderAI original;
        original.Start(68);
        spoil(original, &stranger);
        const std::vector<char> saved = SaveOf(original);
        CommanderAI fresh;
        fresh.Start(68);
        EXPECT_EQ(LoadInto(fresh, saved), 0) << what;
    }
}

} // namespace
