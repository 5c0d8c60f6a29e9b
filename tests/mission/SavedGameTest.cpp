#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScriptTestBase.h"
#include "frame/LittleEndian.h"
#include "frame/SaveStream.h"
#include "mission/GridFile.h"
#include "mission/SavedGame.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptValues.h"
#include "platform/fs/GameFs.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "tank/GameMode.h"
#include "tank/HudSetUp.h"
#include "units/AStarPathFinder.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "world/RandomTable.h"

namespace {

namespace fs = std::filesystem;

class SavedGameTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        m_root = fs::temp_directory_path() / ("savedgame_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "saves");
        plat::Fs().SetRoot(m_root.string());
        gCitadelLayouts = m_layouts;
        gCitadelCount = 2;
        Rebuild();
    }
    void TearDown() override {
        gCitadelLayouts = nullptr;
        gCitadelCount = 0;
        plat::Fs().SetRoot("");
        fs::remove_all(m_root);
        ScriptTest::TearDown();
    }
    void Rebuild() { ASSERT_EQ(ParseRules("CHANGE_VBL n ADD 1"), 1); }
    static HumanPlayer& Local() { return *LocalHumanSide(); }
    static ImperiumPlayer& Imperium() { return *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]); }

    // A mission part-way: switches, levels, credits, a variable and the tick.
    void Play() {
        gMissionSwitches[kSwitchImperium] = 1;
        gMissionSwitches[kSwitchNatives] = 0;
        gMissionSwitches[kSwitchTankRate] = 3;
        gMissionSwitches[kSwitchRandomPowerUps] = gUseRandomPowerUps = 0;
        Local().SetLevel(1, 2);
        Imperium().SetLevel(0, 3);
        Local().m_credits = 4321;
        Imperium().m_credits = 99;
        Local().m_powerupWeights[2] = {4, 500};
        Local().m_powerupWeightTotal = 4;
        IntVariableAt(FindIntVariable("n"))->value = 17;
        gCurrentTick = 1234;
        gRandomIndex = 77;
        gRandomSeed = 0xCAFE1234u;
        m_layouts[0].lode = 700;
        m_layouts[1].lode = 0;
        // A split the power screen makes on its weapons-speed edge: whole percents of 101, shields -1.
        gPowerShares[kShareWeapons] = 0.51f;
        gPowerShares[kShareSpeed] = 0.5f;
        gPowerShares[kShareShields] = 1.0f - 0.51f - 0.5f;
    }
    void Forget() {
        gMissionSwitches[kSwitchImperium] = 0;
        gMissionSwitches[kSwitchTankRate] = 0;
        gMissionSwitches[kSwitchRandomPowerUps] = gUseRandomPowerUps = 1; // as a level file leaves them
        Local().SetLevel(1, 0);
        Imperium().SetLevel(0, 0);
        Local().m_credits = 0;
        Imperium().m_credits = 0;
        IntVariableAt(FindIntVariable("n"))->value = 0;
        gCurrentTick = 0;
        gRandomIndex = 0;
        gRandomSeed = 12341234u; // as every mission start refills the table
        m_layouts[0].lode = m_layouts[1].lode = 5000;
        ResetPowerDistribution();
    }
    // Mission start's order: name, settings, the rebuilt level, the state, the tick. 1 when all read.
    int32_t Restore(const std::string& path, char* name) {
        std::FILE* file = OpenSavedGame(path.c_str());
        if (!file) return 0;
        int32_t ok = ReadSavedLevelName(file, name, kSavedLevelNameBytes) && ReadSavedLevelSettings(file) &&
                     (Rebuild(), ReadGameState(file)) && ReadSavedTick(file);
        std::fclose(file);
        return ok;
    }
    std::vector<uint8_t> HostBytes(const std::string& name) {
        std::ifstream in(m_root / "saves" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteHost(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(m_root / "saves" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path m_root;
    CitadelLayout m_layouts[2] = {};
};

// The Imperium's sum without the path finders': an idle finder's leftovers of its last search are
// summed but not saved, so a restored game starts them afresh.
uint32_t ImperiumSumButTheFinders() {
    return static_cast<uint32_t>(gPlayerTable[kSideImperium]->Checksum()) -
           static_cast<uint32_t>(gAStarPathFinder.Checksum()) -
           static_cast<uint32_t>(gGridPathFinder.Checksum());
}

TEST_F(SavedGameTest, ASavedMissionComesBackWhole) {
    Play();
    const int32_t localSum = Local().Checksum();
    const uint32_t imperiumSum = ImperiumSumButTheFinders();
    ASSERT_EQ(SaveGameState("saves\\one.sfl", "desert_storm"), 1);
    const std::vector<uint8_t> saved = HostBytes("one.sfl");
    EXPECT_FALSE(fs::exists(m_root / "saves" / "one.sfl.tmp"));
    // Item 1 is the name's length with its terminator: 12 characters give 13.
    SaveStream probe;
    std::FILE* file = plat::Fs().Open("saves\\one.sfl", "rb");
    probe.m_file = file;
    int32_t length = 0;
    probe.ReadInt(length);
    std::fclose(file);
    EXPECT_EQ(length, 13);

    Forget();
    Clock().Set(100000);
    char name[kSavedLevelNameBytes] = "old";
    ASSERT_EQ(Restore("saves\\one.sfl", name), 1);
    EXPECT_STREQ(name, "desert_storm");
    EXPECT_EQ(gMissionSwitches[kSwitchImperium], 1);
    EXPECT_EQ(gMissionSwitches[kSwitchTankRate], 3);
    // The sides' own flag follows the restored switch, not the level file's.
    EXPECT_EQ(gMissionSwitches[kSwitchRandomPowerUps], 0);
    EXPECT_EQ(gUseRandomPowerUps, 0);
    EXPECT_EQ(Local().m_levels[1], 2);
    EXPECT_EQ(Imperium().m_levels[0], 3);
    EXPECT_EQ(Local().m_credits, 4321);
    EXPECT_EQ(Imperium().m_credits, 99);
    EXPECT_EQ(IntVariableAt(FindIntVariable("n"))->value, 17);
    EXPECT_EQ(gCurrentTick, 1234);
    // The shared table is not saved: it reads on from where the mission's start put it.
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(gRandomSeed, 12341234u);
    EXPECT_EQ(m_layouts[0].lode, 700);
    EXPECT_EQ(m_layouts[1].lode, 0);
    EXPECT_EQ(gPowerShares[kShareShields], 1.0f - 0.51f - 0.5f);
    EXPECT_EQ(gPowerShares[kShareSpeed], 0.5f);
    EXPECT_EQ(Local().Checksum(), localSum);
    EXPECT_EQ(ImperiumSumButTheFinders(), imperiumSum);
    // The clock resumes one tick past the saved one.
    EXPECT_EQ(WallClockTick(), 1235);
    // Saving again writes the same bytes.
    ASSERT_EQ(SaveGameState("saves\\two.sfl", "desert_storm"), 1);
    EXPECT_EQ(HostBytes("two.sfl"), saved);
}

// A level may switch a side in with any number other than 0, give a production rate of any size or
// sign, and a grid file or a script may leave a citadel's lode below zero: such a game loads as saved.
TEST_F(SavedGameTest, SwitchesRatesAndLodesOfAnyValueComeBack) {
    Play();
    gMissionSwitches[kSwitchImperium] = 2;
    gMissionSwitches[kSwitchRandomPowerUps] = gUseRandomPowerUps = -3;
    gMissionSwitches[kSwitchSoldierRate] = -1;
    gMissionSwitches[kSwitchBomberRate] = INT32_MAX;
    m_layouts[0].lode = -7;
    m_layouts[1].lode = INT32_MIN;
    const int32_t imperiumSum = Imperium().Checksum();
    ASSERT_EQ(SaveGameState("saves\\odd.sfl", "desert_storm"), 1);
    Forget();
    char name[kSavedLevelNameBytes];
    ASSERT_EQ(Restore("saves\\odd.sfl", name), 1);
    EXPECT_EQ(gMissionSwitches[kSwitchImperium], 2);
    EXPECT_EQ(Imperium().Checksum(), imperiumSum); // its record was read: the switch is on
    EXPECT_EQ(Imperium().m_credits, 99);
    EXPECT_EQ(gMissionSwitches[kSwitchRandomPowerUps], -3);
    EXPECT_EQ(gUseRandomPowerUps, -3);
    EXPECT_EQ(gMissionSwitches[kSwitchSoldierRate], -1);
    EXPECT_EQ(gMissionSwitches[kSwitchBomberRate], INT32_MAX);
    EXPECT_EQ(m_layouts[0].lode, -7);
    EXPECT_EQ(m_layouts[1].lode, INT32_MIN);
}

TEST_F(SavedGameTest, WithTheImperiumOffItsRecordIsNeitherWrittenNorRead) {
    Play();
    ASSERT_EQ(SaveGameState("saves\\with.sfl", "x"), 1);
    gMissionSwitches[kSwitchImperium] = 0;
    ASSERT_EQ(SaveGameState("saves\\without.sfl", "x"), 1);
    EXPECT_LT(HostBytes("without.sfl").size(), HostBytes("with.sfl").size());
    Imperium().m_credits = 5;
    char name[kSavedLevelNameBytes];
    ASSERT_EQ(Restore("saves\\without.sfl", name), 1);
    EXPECT_EQ(Imperium().m_credits, 5);
}

TEST_F(SavedGameTest, TheCampaignFormReadsFromItsHeadersOffset) {
    Play();
    ASSERT_EQ(SaveGameState("saves\\state.sfl", "campaign"), 1);
    std::vector<uint8_t> campaign(1000, 0xAB);
    Put32(campaign.data(), 1000);
    const std::vector<uint8_t> state = HostBytes("state.sfl");
    campaign.insert(campaign.end(), state.begin(), state.end());
    WriteHost("camp.sav", campaign);
    WriteHost("camp.sfl", campaign); // the same bytes without ".sav" in the name
    Forget();
    char name[kSavedLevelNameBytes];
    ASSERT_EQ(Restore("saves\\camp.sav", name), 1);
    EXPECT_STREQ(name, "campaign");
    EXPECT_EQ(Local().m_credits, 4321);
    // Read from byte 0, the header is taken for a name length and refused.
    EXPECT_EQ(Restore("saves\\camp.sfl", name), 0);
    // An offset outside the file, or at its very end where no state can follow, opens nothing.
    const auto end = static_cast<uint32_t>(campaign.size());
    for (uint32_t offset : {0u, 3u, end, end + 1, 5000u, 0xFFFFFFFFu}) {
        Put32(campaign.data(), offset);
        WriteHost("bad.sav", campaign);
        EXPECT_EQ(OpenSavedGame("saves\\bad.sav"), nullptr) << offset;
    }
}

TEST_F(SavedGameTest, ACampaignFileTakesTheMissionBehindItsData) {
    Play();
    struct Case {
        uint32_t header;
        size_t campaignBytes;
        int32_t saved;
        uint32_t offset;
    };
    // A header of 0 takes all of temp; an offset inside temp cuts it there; one outside is refused.
    for (const Case& c : {Case{0, 40, 1, 40}, Case{12, 40, 1, 12}, Case{41, 40, 0, 0}, Case{2, 40, 0, 0}}) {
        std::vector<uint8_t> temp(c.campaignBytes, 0x5A);
        Put32(temp.data(), c.header);
        WriteHost("temp", temp);
        fs::remove(m_root / "saves" / "camp.sav");
        ASSERT_EQ(SaveCampaignWithMission("camp", "desert_storm"), c.saved) << c.header;
        if (!c.saved) {
            EXPECT_FALSE(fs::exists(m_root / "saves" / "camp.sav")) << c.header;
            continue;
        }
        const std::vector<uint8_t> bytes = HostBytes("camp.sav");
        EXPECT_EQ(Le32(bytes.data()), c.offset);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + c.offset),
                  std::vector<uint8_t>(temp.begin() + 4, temp.begin() + c.offset));
        Forget();
        char name[kSavedLevelNameBytes];
        ASSERT_EQ(Restore("saves\\camp.sav", name), 1) << c.header;
        EXPECT_EQ(Local().m_credits, 4321);
        Play();
    }
    fs::remove(m_root / "saves" / "temp");
    EXPECT_EQ(SaveCampaignWithMission("camp", "desert_storm"), 0);
}

TEST_F(SavedGameTest, ACutOrDamagedSaveIsRefused) {
    Play();
    ASSERT_EQ(SaveGameState("saves\\whole.sfl", "desert_storm"), 1);
    const std::vector<uint8_t> whole = HostBytes("whole.sfl");
    char name[kSavedLevelNameBytes];
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        WriteHost("cut.sfl", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        EXPECT_EQ(Restore("saves\\cut.sfl", name), 0) << cut;
    }
    struct Damage {
        size_t at;
        uint32_t value;
    };
    // The name's length (byte 4, after its tag): 0, past the buffer, negative, one short.
    for (const Damage& d : {Damage{4, 0}, Damage{4, 65}, Damage{4, 0x80000000u}, Damage{4, 12}}) {
        std::vector<uint8_t> bytes = whole;
        Put32(&bytes[d.at], d.value);
        WriteHost("bad.sfl", bytes);
        EXPECT_EQ(Restore("saves\\bad.sfl", name), 0) << d.value;
        EXPECT_LT(std::char_traits<char>::length(name), static_cast<size_t>(kSavedLevelNameBytes));
    }
    // The end: the tick, a tag and four bytes. A negative tick, or one the clock cannot hold in
    // milliseconds, is refused, and the counter keeps its value.
    const size_t tickAt = whole.size() - 4;
    for (const Damage& d : {Damage{tickAt, 0xFFFFFFFFu}, Damage{tickAt, 0x7FFFFFFFu}}) {
        std::vector<uint8_t> bytes = whole;
        Put32(&bytes[d.at], d.value);
        WriteHost("bad.sfl", bytes);
        gCurrentTick = 5;
        EXPECT_EQ(Restore("saves\\bad.sfl", name), 0) << d.at << " " << d.value;
        EXPECT_EQ(gCurrentTick, 5);
    }
}

// The power preset names one of the four presets, which the preset key steps through: a damaged
// one is refused rather than read from outside them.
TEST_F(SavedGameTest, APowerPresetOutsideTheFourIsRefused) {
    char name[kSavedLevelNameBytes];
    for (const int32_t preset : {-2, 4, int32_t{kPresetEqual}}) {
        Play();
        gPowerPreset = preset;
        ASSERT_EQ(SaveGameState("saves\\preset.sfl", "desert_storm"), 1);
        Forget();
        gPowerPreset = kPresetWeapons;
        EXPECT_EQ(Restore("saves\\preset.sfl", name), preset == kPresetEqual ? 1 : 0) << preset;
        EXPECT_EQ(gPowerPreset, preset == kPresetEqual ? kPresetEqual : kPresetWeapons) << preset;
    }
}

// The state ends at the tick. What an earlier save of this program wrote after it (the shared
// table's position and seed) is not read: the table reads on from where the level's start put it.
TEST_F(SavedGameTest, TheStateEndsAtTheTickAndNothingAfterItIsRead) {
    Play();
    ASSERT_EQ(SaveGameState("saves\\whole.sfl", "desert_storm"), 1);
    std::vector<uint8_t> bytes = HostBytes("whole.sfl");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(Le32(&bytes[bytes.size() - 4]), 1234u) << "the tick is the last value";
    for (uint32_t word : {0xFEDCBA92u, 77u, 0xFEDCBA94u, 0xCAFE1234u}) {
        bytes.insert(bytes.end(), 4, 0);
        Put32(&bytes[bytes.size() - 4], word);
    }
    WriteHost("longer.sfl", bytes);
    Forget();
    char name[kSavedLevelNameBytes];
    ASSERT_EQ(Restore("saves\\longer.sfl", name), 1);
    EXPECT_EQ(gCurrentTick, 1234);
    EXPECT_EQ(Local().m_credits, 4321);
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(gRandomSeed, 12341234u);
    EXPECT_EQ(WallClockTick(), 1235);
}

TEST_F(SavedGameTest, AFailedSaveLeavesTheOldFileWhole) {
    Play();
    ASSERT_EQ(SaveGameState("saves\\keep.sfl", "desert_storm"), 1);
    const std::vector<uint8_t> old = HostBytes("keep.sfl");
    gCurrentTick = 99;
    std::string tooLong(kSavedLevelNameBytes, 'x');
    EXPECT_EQ(SaveGameState("saves\\keep.sfl", tooLong.c_str()), 0);
    // The scratch file cannot be made: a folder stands in its place.
    fs::create_directories(m_root / "saves" / "keep.sfl.tmp");
    EXPECT_EQ(SaveGameState("saves\\keep.sfl", "desert_storm"), 0);
    EXPECT_EQ(HostBytes("keep.sfl"), old);
    fs::remove(m_root / "saves" / "keep.sfl.tmp");
    EXPECT_FALSE(fs::exists(m_root / "saves" / "keep.sfl.tmp"));
}

// A path search running when the game is saved runs on after the restore with the sums and the
// path of the run that never stopped; a finder record with its window outside the grid is refused.
TEST_F(SavedGameTest, ARunningPathSearchRunsOnAfterTheRestore) {
    Play();
    ClearPassabilityGrid();
    for (int32_t z = 70; z <= 130; ++z) SetPlacementBit(120, z, kPlacementSet);
    gAStarPathFinder.Clear();
    Path path;
    int32_t id = gAStarPathFinder.StartSearch(100, 100, 140, 95, &path, -1.0f);
    ASSERT_NE(id, 0);
    ASSERT_EQ(SaveGameState("saves\\search.sfl", "desert_storm"), 1);
    std::vector<int32_t> sums;
    while (id != 0) {
        id = gAStarPathFinder.SearchStep(id, &path);
        sums.push_back(Imperium().Checksum());
    }
    ASSERT_EQ(path.m_heuristic, 0.0f);
    const int32_t cells = path.PointCount();

    Forget();
    gAStarPathFinder.Clear();
    char name[kSavedLevelNameBytes];
    ASSERT_EQ(Restore("saves\\search.sfl", name), 1);
    id = gAStarPathFinder.IsSearching();
    ASSERT_NE(id, 0);
    Path resumed;
    std::vector<int32_t> resumedSums;
    while (id != 0) {
        id = gAStarPathFinder.SearchStep(id, &resumed);
        resumedSums.push_back(Imperium().Checksum());
    }
    EXPECT_EQ(resumedSums, sums);
    EXPECT_EQ(resumed.PointCount(), cells);
    EXPECT_EQ(resumed.m_cost, path.m_cost);

    // The finder's window: x from 88 to 152, z from 66 to 130, saved as four tagged ints.
    gAStarPathFinder.Clear();
    id = gAStarPathFinder.StartSearch(100, 100, 140, 95, &path, -1.0f);
    ASSERT_EQ(SaveGameState("saves\\search.sfl", "desert_storm"), 1);
    std::vector<uint8_t> bytes = HostBytes("search.sfl");
    size_t xStart = 0;
    for (size_t i = 0; i + 28 <= bytes.size() && !xStart; ++i)
        if (Le32(&bytes[i]) == 88 && Le32(&bytes[i + 8]) == 66 && Le32(&bytes[i + 16]) == 130 &&
            Le32(&bytes[i + 24]) == 152)
            xStart = i;
    ASSERT_NE(xStart, 0u);
    Put32(&bytes[xStart], 200);
    WriteHost("bad.sfl", bytes);
    EXPECT_EQ(Restore("saves\\bad.sfl", name), 0);
    EXPECT_EQ(gAStarPathFinder.IsSearching(), 0);
    ClearPassabilityGrid();
    gAStarPathFinder.Clear();
}

} // namespace
