// The natives and the Imperium: their checksums, searches, counts, presence, mission preparation,
// the strategist's place in the side, and the Imperium's level settings.
#include <cstdio>
#include <cstring>
#include <map>

#include "frame/SaveStream.h"
#include "objects/ProductionPad.h"
#include "sides/AI.h"
#include "sides/BankFixture.h"
#include "sides/ImperiumSettings.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "units/AStarPathFinder.h"
#include "units/GridPathFinder.h"
#include "units/UnitBuildingGroup.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"
#include "world/StatTables.h"

namespace {

// Fixture for the tests of the two computer sides. Both accessors cast the shared player table's
// entry without a check, so the fixture base must have put an ImperiumPlayer and a NativePlayer in
// those slots before a test body runs. gImperiumSettings is global and outlives a test, so tests
// that depend on its values call SetImperiumDefaults first.
class ComputerSidesTest : public SideTest {
protected:
    ImperiumPlayer& Imperium() { return *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]); }
    NativePlayer& Natives() { return *static_cast<NativePlayer*>(gPlayerTable[kSideNatives]); }
};

TEST_F(ComputerSidesTest, NativesCountSearchAndSumTheirLevels) {
    NativePlayer& natives = Natives();
    natives.ResetLevels();
    Piece* tank = Add(5, kKindAITank, kFlagMoves | kFlagUnit);
    tank->m_sum = 11;
    Piece* building = Add(5, kKindTankGenerator, 0x100000);
    building->m_sum = 5;
    Add(5, kKindTankGenerator, 0, 0); // a ruined building is counted too
    Add(5, kKindSoldierGenerator, 0);
    EXPECT_EQ(natives.CountObjects(kKindTankGenerator), 2);
    EXPECT_EQ(natives.CountObjects(kKindSoldierGenerator), 1);
    EXPECT_EQ(natives.CountObjects(kKindBomberGenerator), 0);
    EXPECT_EQ(natives.CountObjects(kKindAITank), 1);
    // Kept as the base for the second sum. The two objects whose m_sum is not set here add 1
    // between them, hence 11 + 5 + 1 = 17.
    const int32_t objects = natives.Checksum();
    EXPECT_EQ(objects, 11 + 5 + 1) << "all levels 0: only the objects";
    natives.m_levels[3] = 2;
    natives.m_levels[12] = 1;
    // A level counts times its own index, so the same value in another entry gives another sum: 3
    // * 2 + 12 * 1 = 18 on top of 17 makes 35.
    EXPECT_EQ(natives.Checksum(), objects + 3 * 2 + 12 * 1);

    // A unit building holding its group controller, which is in no list of the side.
    const float extents[3] = {100.0f, 100.0f, 100.0f};
    auto* pad = new TankBuilding(extents, 150.0f, nullptr, 0, PointList{}, PointList{}, nullptr);
    pad->m_kind = kKindTankGenerator;
    pad->m_flags = kFlagUnitBuilding;
    pad->m_id = natives.NewObjectId();
    natives.AddObject(pad);
    auto* group = new UnitBuildingGroup(pad->m_position);
    // The group takes an id from the side's own numbering but is not passed to AddObject, so the
    // search can reach it only through the pad that adopts it.
    group->m_id = natives.NewObjectId();
    pad->AdoptGroup(group);
    EXPECT_EQ(natives.FindObject(group->m_id), group);
    EXPECT_EQ(natives.FindObject(tank->m_id), tank);
    pad->m_flags = 0; // not a unit building: its controller is not asked for
    EXPECT_EQ(natives.FindObject(group->m_id), nullptr);
}

TEST_F(ComputerSidesTest, NativeBountiesAreLost) {
    Natives().EarnBounty(100);
    EXPECT_EQ(Natives().EarnCredits(100), 0);
    EXPECT_EQ(Natives().m_stats.m_creditsEarned, 0);
    // Both earnings above came to nothing, yet a price of 1073741824 is affordable: what the
    // natives buy is not held to what they have earned.
    EXPECT_EQ(Natives().CanAfford(1 << 30), 1);
}

TEST_F(ComputerSidesTest, StrategistTakesTheNextIdAndTheStartingCredits) {
    SetImperiumDefaults();
    gImperiumSettings.m_initMoney = 4321;
    ImperiumPlayer& imperium = Imperium();
    ASSERT_EQ(imperium.StartStrategist(), 1);
    ASSERT_NE(imperium.m_strategist, nullptr);
    // An id is the serial shifted left by 6 with the side in the low bits: (1 << 6) | 4 = 68.
    EXPECT_EQ(imperium.m_strategist->m_id, 68) << "serial 1 of side 4";
    EXPECT_EQ(imperium.m_credits, 4321);
    EXPECT_EQ(imperium.FindObject(68), imperium.m_strategist) << "in no list, still found";
    EXPECT_EQ(imperium.m_units.m_sideNext, nullptr);
    // Both calls are needed before the second half. With the serials not restarted, the two
    // objects placed below would not take 1 and 2, and the strategist's expected id would be
    // wrong.
    imperium.ClearMission();
    imperium.LeaveMission(); // the serials start again
    EXPECT_EQ(imperium.m_strategist, nullptr);

    Add(4, kKindAITank, kFlagMoves | kFlagUnit);
    Add(4, kKindTurret, 0);
    imperium.StartStrategist();
    // The tank and the turret hold serials 1 and 2, so the strategist gets 3: 3 * 64 + 4 = 196.
    EXPECT_EQ(imperium.m_strategist->m_id, (3 << 6) | 4) << "after the placed objects' ids";
}

// A level without the natives plays the Imperium's preset from the strategist's start on; the
// credits were taken from the level's own starting money just before.
TEST_F(ComputerSidesTest, TheStrategistsStartAppliesThePresetWithoutTheNatives) {
    for (int32_t natives : {1, 0}) {
        // Set afresh on each pass, since starting the strategist may overwrite the settings with
        // the preset.
        SetImperiumDefaults();
        gImperiumSettings.m_attackRate = 2000;
        gImperiumSettings.m_initMoney = 3000;
        gImperiumSettings.m_attackConvoyRate = 33;
        Natives().m_active = natives;
        ASSERT_EQ(Imperium().StartStrategist(), 1);
        // 3000 on both passes shows the order: had the preset gone in first, the pass without
        // natives would give 9000 credits.
        EXPECT_EQ(Imperium().m_credits, 3000) << natives;
        EXPECT_EQ(gImperiumSettings.m_attackRate, natives ? 2000 : 640) << natives;
        EXPECT_EQ(gImperiumSettings.m_initMoney, natives ? 3000 : 9000) << natives;
        EXPECT_EQ(gImperiumSettings.m_attackConvoyRate, 33) << natives << " kept";
    }
    // The natives' flag and the settings are shared state, so the last pass's values are not left
    // behind.
    Natives().m_active = 1;
    SetImperiumDefaults();
}

TEST_F(ComputerSidesTest, StrategistTasksDecidePresence) {
    ImperiumPlayer& imperium = Imperium();
    imperium.StartStrategist();
    EXPECT_EQ(imperium.HasForcesLeft(), 1) << "the level's first squad is on its way";
    // No unit has been placed, so from here the task bits alone decide the answer.
    imperium.m_strategist->m_activeTasks = 0;
    EXPECT_EQ(imperium.HasForcesLeft(), 0);
    imperium.m_strategist->m_activeTasks = kStrategistKeepsSideInPlay;
    EXPECT_EQ(imperium.HasForcesLeft(), 1);
    EXPECT_EQ(imperium.IsAlive(), 1);
    // Or-ed in, so the bit that keeps the side in play is still set: the defeat bit outweighs it.
    imperium.m_strategist->m_activeTasks |= kStrategistSideDefeated;
    EXPECT_EQ(imperium.IsAlive(), 0);
    // With both bits cleared, the tank placed next is what keeps the side alive.
    imperium.m_strategist->m_activeTasks = 0;
    Add(4, kKindAITank, kFlagMoves | kFlagUnit);
    EXPECT_EQ(imperium.IsAlive(), 1);
}

TEST_F(ComputerSidesTest, ImperiumChecksumAddsLevelsPathsAndStrategist) {
    ImperiumPlayer& imperium = Imperium();
    imperium.ResetLevels();
    Piece* unit = Add(4, kKindAITank, kFlagMoves | kFlagUnit);
    unit->m_sum = 9;
    // Added as unsigned because a signed overflow is undefined while an unsigned sum wraps. Being
    // a lambda, it reads the counters at each call, not once at the start.
    const auto paths = [] {
        return static_cast<int32_t>(static_cast<uint32_t>(gAStarPathFinder.Checksum()) +
                                    static_cast<uint32_t>(gGridPathFinder.Checksum()));
    };
    EXPECT_EQ(imperium.Checksum(), 9 + paths());
    imperium.m_levels[16] = 2;
    // Different amounts, so a path finder left out of the sum shows by its size: 60 or 40 short of
    // 100.
    gAStarPathFinder.m_searchCounter += 60; // both path finders count
    gGridPathFinder.m_searchCounter += 40;
    imperium.StartStrategist();
    imperium.m_strategist->m_activeTasks = 0x40;
    // Taken while the counters are raised. They are lowered again before paths() is called below,
    // so the 100 has to appear as its own term beside 9 and 16 * 2 = 32.
    const int32_t sum = imperium.Checksum();
    gAStarPathFinder.m_searchCounter -= 60;
    gGridPathFinder.m_searchCounter -= 40;
    EXPECT_EQ(sum, 9 + 16 * 2 + 100 + paths() + imperium.m_strategist->Checksum());
}

TEST_F(ComputerSidesTest, ImperiumLaysMinesOnlyWithAMineLevel) {
    InitUnitStats();
    ImperiumPlayer& imperium = Imperium();
    // Row 2 matches the mine level 2 used in the second pass; the two must be changed together.
    const int32_t* mine = gHumanWraithMineStats[2].m_base;
    std::map<int32_t, bank_fixture::SpareCounts> spares;
    // Level -1 means no mines and gives the baseline that the spares of level 2 are compared with
    // after the loop.
    for (int32_t mineLevel : {-1, 2}) {
        imperium.ResetLevels();
        imperium.m_levels[16] = mineLevel;
        bank_fixture::FilePlainPrototypes();
        imperium.PrepareUnits();
        // Counted before FreeAll below empties the bank, and kept by level for the comparison
        // after the loop.
        spares[mineLevel] = bank_fixture::Spares();
        const bool mines = mineLevel >= 0;
        // An ASSERT, because the weapon is dereferenced next when mines are expected.
        ASSERT_EQ(imperium.m_mineWeapon != nullptr, mines);
        if (mines) {
            const WeaponSpec& spec = *imperium.m_mineWeapon;
            EXPECT_EQ(spec.m_shotKind, kKindGroundMine);
            EXPECT_EQ(spec.m_shotModel, mine[kWeaponModel]);
            EXPECT_EQ(spec.m_damage, mine[kWeaponDamage]);
            EXPECT_EQ(spec.m_ammo, mine[kWeaponAmmunition]);
        }
        imperium.ClearMission();
        ObjectBank::FreeAll();
        EXPECT_EQ(imperium.m_mineWeapon, nullptr);
    }
    // The mine level brings five spare mines of the model its row names.
    EXPECT_EQ(bank_fixture::Added(spares[-1], spares[2]),
              (bank_fixture::SpareCounts{{{kKindGroundMine, mine[kWeaponModel]}, 5}}));
}

TEST_F(ComputerSidesTest, StrategistRecordComesFirstAndIsChecked) {
    ImperiumPlayer& imperium = Imperium();
    imperium.StartStrategist();
    imperium.m_strategist->m_activeTasks = 0x2100;
    imperium.m_credits = 77;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SaveStream out;
    out.m_file = file;
    imperium.Save(out);
    // Wiped after saving, so the values checked after Load can have come only from the file.
    imperium.m_strategist->m_activeTasks = 0;
    imperium.m_credits = 0;
    // Besides going back to the start, C requires a repositioning between writing and reading the
    // same stream.
    std::rewind(file);
    SaveStream in;
    in.m_file = file;
    EXPECT_EQ(imperium.Load(in), 1);
    EXPECT_EQ(in.m_failed, 0);
    EXPECT_EQ(imperium.m_strategist->m_activeTasks, 0x2100u);
    EXPECT_EQ(imperium.m_credits, 77);
    // A strategist id of another side refuses the record.
    std::rewind(file);
    SaveStream bad;
    bad.m_file = file;
    // 69 is (1 << 6) | 5, serial 1 of side 5, where the Imperium's strategist has 68. It
    // overwrites the id at the head of the saved record, and Load must stop there.
    bad.WriteLong(69);
    std::rewind(file);
    SaveStream again;
    again.m_file = file;
    EXPECT_EQ(imperium.Load(again), 0);
    std::fclose(file);
}

TEST(ImperiumSettings, DefaultsLevelKeysAndIgnoredKeys) {
    // Set before the defaults are applied, so that its survival can be seen below.
    gImperiumSettings.m_minePercentChance = 55;
    SetImperiumDefaults();
    EXPECT_EQ(gImperiumSettings.m_initMoney, 9000);
    EXPECT_EQ(gImperiumSettings.m_ksatAttackRate, 13440);
    EXPECT_FLOAT_EQ(gImperiumSettings.m_attackSoldierForce, 6.0f);
    EXPECT_EQ(gImperiumSettings.m_minePercentChance, 55) << "not one of the Imperium's defaults";

    // Each key names its own setting; the keys accepted for nothing name none.
    const struct {
        const char* line;
        const void* setting; // null: accepted, changes nothing
    } cases[] = {
        {"IMPERIUM_ATTACK_RATE: 2000", &gImperiumSettings.m_attackRate},
        {"2ND_IMPERIAL_ATTACK: 150", &gImperiumSettings.m_secondAttackChance},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV: 7", &gImperiumSettings.m_defensiveDelayAav},
        {"IMPERIUM_MINE_PERCENT_CHANCE: 40", &gImperiumSettings.m_minePercentChance},
        {"ATTACK_PLAYER_AAV_FORCE: 1.25", &gImperiumSettings.m_attackAavForce},
        {"IMPERIUM_PERSONALITY_TYPE: brutal", nullptr},
        {"IMPERIUM_BOOSTER_TYPE: 3", nullptr},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY:", nullptr},
        {"IMPERIUM_ATTACK_ACCURACY: 9", nullptr},
        {"IMPERIUM_DEFENSIVENESS: 2", nullptr},
    };
    // The key found must be the beginning of the line, and its pointer must be the very field
    // expected, so two keys swapped in the table would fail here.
    for (const auto& c : cases) {
        ImperiumLevelKey key{};
        ASSERT_TRUE(FindImperiumLevelKey(c.line, &key)) << c.line;
        EXPECT_EQ(std::strncmp(c.line, key.m_key, std::strlen(key.m_key)), 0) << c.line;
        // A key has either an integer or a float target. With neither, m_float is null and equals
        // the null of the keys that change nothing.
        EXPECT_EQ(key.m_int ? static_cast<const void*>(key.m_int) : key.m_float, c.setting) << c.line;
    }
    // As the level file has it, that key matches only a line that holds it alone.
    for (const char* other : {"IMPERIUM_DEFENSIVE_CALLIN_DELAY: 5", "USE_RABBLE: 0", "USE_CLAN_AI: 1", ""})
        EXPECT_FALSE(FindImperiumLevelKey(other, nullptr)) << other;
    // A null line finds nothing, and without a match the output pointer may be null too.
    EXPECT_FALSE(FindImperiumLevelKey(nullptr, nullptr));
}

TEST(ImperiumSettings, PresetReplacesOnlyItsColumn) {
    SetImperiumDefaults();
    // Three values unlike the preset's: the first must give way to 640, while 33 and 9 must stay
    // because the preset has no value for them.
    gImperiumSettings.m_attackRate = 2000;
    gImperiumSettings.m_attackConvoyRate = 33;
    gImperiumSettings.m_reinitSquadCount = 9;
    ApplyImperiumPreset();
    EXPECT_EQ(gImperiumSettings.m_attackRate, 640);
    EXPECT_EQ(gImperiumSettings.m_attackConvoyRate, 33) << "kept";
    EXPECT_EQ(gImperiumSettings.m_reinitSquadCount, 9) << "kept";
    EXPECT_EQ(gImperiumSettings.m_attackWaves, 2);
    // The defaults put 13440 here, so 3840 can only be the preset's.
    EXPECT_EQ(gImperiumSettings.m_ksatAttackRate, 3840);
    EXPECT_EQ(gImperiumSettings.m_defensiveTankCap, 3);
}

TEST(ImperiumSettings, ScriptTableNamesAndLimits) {
    SetImperiumDefaults();
    EXPECT_STREQ(ScriptSettingName(0), "2ND_IMP_ATTACK");
    EXPECT_STREQ(ScriptSettingName(24), "IMPERIUM_ATTACK_RATE");
    EXPECT_STREQ(ScriptSettingName(37), "IMPERIUM_DEFENSIVE_SOLDIER_CAP");
    EXPECT_STREQ(ScriptSettingName(20), "TANK_RATE");
    EXPECT_STREQ(ScriptSettingName(38), "BOMBER_BUILDING_DIST");
    EXPECT_EQ(ScriptSettingName(39), nullptr);
    EXPECT_EQ(ScriptSettingName(-1), nullptr);
    int32_t imperiumNames = 0;
    for (int32_t i = 0; i < kScriptSettingCount; ++i) {
        EXPECT_NE(ScriptSettingName(i), nullptr) << i;
        imperiumNames += IsImperiumScriptSetting(i);
    }
    // Fewer than the names in the table: some entries, such as 20, have a name but are not the
    // Imperium's.
    EXPECT_EQ(imperiumNames, 34);

    // One write and the value read back after it, cut to the limits of that index.
    struct Case {
        int32_t index;
        int32_t set;
        int32_t read;
    };
    // Limits differ by index: 150 becomes 100 at index 0 and -20 becomes -10 at index 10, while 11
    // is cut to 10 at index 6 but 12 passes at index 5. kNeverExpand must come through index 23
    // unchanged.
    const Case cases[] = {{0, 150, 100}, {1, -5, 0},    {10, -20, -10},
                          {6, 11, 10},   {16, 7, 1},    {17, -1, 0},
                          {18, 9, 2},    {24, -100, 0}, {23, kNeverExpand, kNeverExpand},
                          {3, -4, 0},    {5, 12, 12},   {13, 3, 3}};
    for (const Case& c : cases) {
        SetImperiumScriptSetting(c.index, c.set);
        EXPECT_EQ(GetImperiumScriptSetting(c.index), c.read) << c.index;
    }
    // Written to the field directly, since the script's setter takes whole numbers and could not
    // store 2.9.
    gImperiumSettings.m_attackTankForce = 2.9f;
    EXPECT_EQ(GetImperiumScriptSetting(3), 2) << "a force reads cut toward zero";
    // Far beyond int32_t, where a plain cast would be undefined; the read stops at the largest
    // value instead.
    gImperiumSettings.m_attackTankForce = 1e30f;
    EXPECT_EQ(GetImperiumScriptSetting(3), INT32_MAX);
    // The whole struct is compared byte for byte, so a write landing in any field would show.
    // Indexes 20 and 38 have names but no Imperium setting to change, and 99 lies past the table.
    const ImperiumSettings before = gImperiumSettings;
    SetImperiumScriptSetting(20, 5);
    SetImperiumScriptSetting(38, 5);
    SetImperiumScriptSetting(99, 5);
    EXPECT_EQ(std::memcmp(&before, &gImperiumSettings, sizeof before), 0);
    EXPECT_EQ(GetImperiumScriptSetting(21), 0);
}

} // namespace
