// A saved game restored through mission start: the sample level is played on the headless backend,
// saved at about tick 200 and played on. A save keeps what its records hold, and the restored game
// starts afresh what they leave out; the save restored in a second process must run on tick for tick
// as this process's own restore.
#include "MissionRestore.h"
#include "mission/GridFile.h"
#include "sides/ImperiumSettings.h"
#include "tank/ExploredMap.h"

namespace {

using namespace restore;

// The second process: restores the save its parent names and prints what it saw.
TEST_F(MissionRestoreTest, ChildRestore) {
    const char* path = std::getenv("HALVOREN_RESTORE_SAVE");
    if (!path) GTEST_SKIP() << "runs only as the second process";
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    if (const char* id = std::getenv("HALVOREN_RESTORE_ARRIVAL")) m_arrivalId = std::atoi(id);
    const Restored r = Restore(path, kRunOn);
    std::printf("RESTORED %d %d %d %d %d %s\n", r.tick, r.checksum, r.firstFrameTick, r.arrivedAtLoad,
                r.teleportsAtLoad, Describe(r.after).c_str());
}

TEST_F(MissionRestoreTest, ASavedMissionRestoresWhatItHoldsAndRunsOnAlikeInThisProcessAndAnother) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string path = (m_scratch / "game.sfl").string();
    WorldAt saved;
    m_callIn = true;
    m_beforeSave = [this] {
        m_citadels = CitadelCount();
        m_pictureBytes = gOverheadMapSourceWidth * gOverheadMapSourceHeight;
    };
    const std::vector<WorldAt> original = PlayAndSave(path, kSaveAt, kRunOn, &saved);
    ASSERT_GE(saved.tick, kSaveAt);
    ASSERT_LT(saved.tick, kSaveAt + 4);
    ASSERT_EQ(original.size(), 8u) << Describe(original); // ticks 256 to 1152
    EXPECT_EQ(original.front().tick, 256);
    // Play changes what the save carries: the script's welcome sets its variable after the save.
    EXPECT_NE(original.front().state, original.back().state) << Describe(original);
    // The natives' pad is teleporting soldiers in, and the local side's tank is arriving: transfers
    // are in flight at the save.
    EXPECT_GT(m_teleportsAtSave, 1);
    ASSERT_TRUE(m_arrivingAtSave);

    // A second process restores the same save meanwhile.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "HALVOREN_RESTORE_SAVE='" + path +
                                "' HALVOREN_RESTORE_ARRIVAL=" + std::to_string(m_arrivalId) + " " + self +
                                " --gtest_filter=MissionRestoreTest.ChildRestore 2>/dev/null";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> child(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(child, nullptr);

    m_saveAgainAt = (m_scratch / "again.sfl").string();
    const Restored here = Restore(path, kRunOn);
    ASSERT_TRUE(here.ran);
    // What the save holds comes back whole: saved again as loaded, the game writes the same bytes.
    ExpectSavedAgainAlike(path);
    ASSERT_FALSE(here.drawnBefore);
    // The clock resumes one tick past the saved tick: the first frame runs that one tick.
    EXPECT_EQ(here.firstFrameTick, saved.tick + 1);
    // No transfer in flight is saved: the arriving tank is there and shown at the load, as arrived.
    EXPECT_TRUE(here.arrivedAtLoad);
    EXPECT_EQ(here.teleportsAtLoad, 0);
    ASSERT_EQ(here.after.size(), original.size()) << Describe(here.after);
    // Play goes on after the restore as after the save: the script's welcome sets its variable.
    EXPECT_NE(here.after.front().state, here.after.back().state) << Describe(here.after);
    EXPECT_EQ(gGamePhase, kPhaseMissionOver);
    EXPECT_EQ(gPendingSavePath[0], '\0');

    std::string found;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, child.get())) {
        const std::string line = buffer;
        if (line.rfind("RESTORED ", 0) == 0) found = line.substr(9);
    }
    EXPECT_EQ(pclose(child.release()), 0);
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    // A fresh process has nothing left of an earlier run: it restores and runs on exactly as this
    // process did after its own mission.
    EXPECT_EQ(found, std::to_string(saved.tick) + " " + std::to_string(here.checksum) + " " +
                         std::to_string(saved.tick + 1) + " 1 0 " + Describe(here.after));
}

// Replaces the first `from` of a game file with `to`; false when it is not there.
bool EditFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// The sample level as a level maker may write it: the Imperium switched in with 2 and the fog with 2,
// the natives' soldiers released at a rate of -1, 300 lives, 70000 free tanks, money power-ups of
// 70000, a strategist's weight of 20 and a chance of 150, its map text and its script in folders of
// their own, and a citadel's lode below zero. The game plays with all of it, is saved, and the save restores
// and runs on, saving again as it was.
TEST_F(MissionRestoreTest, AGameOfALevelWithValuesPastTheUsualRestoresAndRunsOn) {
    const auto edit = [](const fs::path& world) {
        const fs::path grids = world / "grids";
        fs::create_directories(grids / "texts");
        fs::rename(grids / "sahara.txt", grids / "texts" / "sahara.txt");
        fs::create_directories(grids / "rules");
        fs::rename(grids / "sahara.scr", grids / "rules" / "sahara.scr");
        return EditFile(grids / "sahara.lfl", "USE_CLAN_AI: 1\n", "USE_CLAN_AI: 2\n") &&
               EditFile(grids / "sahara.lfl", "SOLDIER_RATE: 96\n", "SOLDIER_RATE: -1\n") &&
               EditFile(grids / "sahara.lfl", "INIT_LIVES: 3\n", "INIT_LIVES: 300\n") &&
               EditFile(grids / "sahara.lfl", "FREE_TANKS: 1\n", "FREE_TANKS: 70000\n") &&
               EditFile(grids / "sahara.lfl", "PU_MONEY 2 500\n", "PU_MONEY 2 70000\n") &&
               EditFile(grids / "sahara.lfl", "FOG_O_WAR: 1\n",
                        "FOG_O_WAR: 2\nIMPERIUM_PLATFORM_LODE_WEIGHT: 20\n2ND_IMPERIAL_ATTACK: 150\n") &&
               EditFile(grids / "sahara.lfl", "MAP_TEXT: sahara.txt\n", "MAP_TEXT: texts\\sahara.txt\n") &&
               EditFile(grids / "sahara.lfl", "SCRIPT_FILE: sahara.scr\n",
                        "SCRIPT_FILE: rules/sahara.scr\n") &&
               EditFile(grids / "sahara.lfl", "SCRIPT_FILE: sahara.scr\n",
                        "SCRIPT_FILE: rules/sahara.scr\n") &&
               EditFile(grids / "sahara.grd", "citadel -1 2 3 5000\n", "citadel -1 2 3 -7\n");
    };
    m_withImperium = true;
    if (!StartOnEditedSample(edit)) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const auto expectTheLevelsValues = [](const char* when) {
        SCOPED_TRACE(when);
        const auto* local = static_cast<const HumanPlayer*>(gPlayerTable[0]);
        EXPECT_EQ(gMissionSwitches[kSwitchImperium], 2);
        EXPECT_TRUE(gPlayerTable[kSideImperium]->m_active);
        EXPECT_EQ(gFogOfWar, 1);
        EXPECT_EQ(gMissionSwitches[kSwitchSoldierRate], -1);
        EXPECT_EQ(local->m_lives, 299);
        EXPECT_EQ(local->m_freeTanks, 70000);
        EXPECT_EQ(local->m_powerupWeights[kPowerUpMoney].m_amount, 70000);
        EXPECT_EQ(gImperiumSettings.m_platformLodeWeight, 20);
        EXPECT_EQ(gImperiumSettings.m_secondAttackChance, 150);
        EXPECT_EQ(*CitadelLode(0), -7);
        EXPECT_NE(std::string(gMissionObjectives).find("Hold the citadel"), std::string::npos);
        EXPECT_GE(FindIntVariable("warned"), 0); // the script was read
    };
    const std::string path = (m_scratch / "odd.sfl").string();
    m_beforeSave = [&] {
        expectTheLevelsValues("as the level starts");
        m_citadels = CitadelCount();
        m_pictureBytes = gOverheadMapSourceWidth * gOverheadMapSourceHeight;
    };
    constexpr int32_t kShortRun = 40;
    WorldAt saved;
    PlayAndSave(path, kShortRun, 8, &saved);
    ASSERT_GE(saved.tick, kShortRun);

    m_saveAgainAt = (m_scratch / "again.sfl").string();
    m_beforeSave = nullptr;
    const Restored restored = Restore(path, kShortRun);
    ASSERT_TRUE(restored.ran);
    EXPECT_EQ(restored.tick, saved.tick);
    EXPECT_EQ(gGamePhase, kPhaseMissionOver);
    ExpectSavedAgainAlike(path);
}

// A save that does not read, or names a level that is gone, ends the mission start before the
// display opens: no loop, a debug text, the cancel sound, the level name kept, and the next
// mission starts as usual.
TEST_F(MissionRestoreTest, ACutSaveOrOneOfAGoneLevelIsRefusedCleanly) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string whole = (m_scratch / "whole.sfl").string();
    const std::string gone = (m_scratch / "gone.sfl").string();
    constexpr int32_t kShortRun = 40;
    WorldAt saved;
    PlayAndSave(whole, kShortRun, 8, &saved);
    ASSERT_GT(saved.tick, 0);
    // The same mission saved under the name of a level file that is not there.
    {
        WorldAt other;
        PlayAndSave(gone, kShortRun, 8, &other);
    }
    const auto size = static_cast<int64_t>(fs::file_size(whole));
    // The sides' records follow the level's name and settings; the explored map and the tick come
    // after them, at the end.
    int64_t sidesAt = 0;
    {
        std::FILE* f = std::fopen(whole.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char name[kSavedLevelNameBytes];
        ASSERT_TRUE(ReadSavedLevelName(f, name, kSavedLevelNameBytes) && ReadSavedLevelSettings(f));
        sidesAt = std::ftell(f);
        std::fclose(f);
    }
    {
        // Rewrite the second save's name: same length, so the rest of the file still fits.
        std::FILE* f = std::fopen(gone.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 12, SEEK_SET); // past the length's tag and value, and the name's tag
        std::fwrite("gone!!.lfl", 1, 10, f);
        std::fclose(f);
    }
    // The earlier build's save starts with the name's length, untagged.
    const std::string pyxen = (m_scratch / "pyxen.sfl").string();
    {
        std::FILE* f = std::fopen(pyxen.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const uint8_t length[] = {11, 0, 0, 0};
        std::fwrite(length, 1, sizeof length, f);
        std::fwrite("sahara.lfl", 1, 11, f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::string path;
        int64_t keep;       // bytes of the whole save kept; -1 for the whole file
        const char* reason; // the debug text that names the fault
    } cases[] = {
        {"cut inside the level name", whole, 10, "Saved game's level name does not read"},
        {"cut in the sides' records", whole, sidesAt + 40, "Saved game's record of side "},
        {"cut in the tick, the last value", whole, size - 2, "Saved game's tick refused"},
        {"level file gone", gone, -1, "Saved game's level gone!!.lfl is not there"},
        {"saved by the earlier build", pyxen, -1, "Saved game refused: it was saved by Pyxen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = c.path;
        if (c.keep >= 0) {
            path = (m_scratch / "cut.sfl").string();
            fs::copy_file(c.path, path, fs::copy_options::overwrite_existing);
            fs::resize_file(path, static_cast<uintmax_t>(c.keep));
        }
        h->ClearCaptures();
        Restored r = Restore(path, 8);
        EXPECT_FALSE(r.ran);
        EXPECT_TRUE(SawDebugText(c.reason));
        EXPECT_TRUE(SawDebugText("Saved game refused"));
        EXPECT_STREQ(gLevelName, "sahara.lfl");
        EXPECT_EQ(gPendingSavePath[0], '\0');
        EXPECT_EQ(gFrameCallback, nullptr);
        EXPECT_EQ(gPlayerList, nullptr);
    }
    // Nothing of the refused saves is left behind: a new mission runs.
    WorldAt next;
    PlayAndSave((m_scratch / "next.sfl").string(), kShortRun, 8, &next);
    EXPECT_GE(next.tick, kShortRun);
}

} // namespace
