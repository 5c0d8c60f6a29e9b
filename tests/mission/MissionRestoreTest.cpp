// A saved game restored through mission start: the sample level is played on the headless backend,
// saved at about tick 200 and played on. A save keeps what its records hold, and the restored game
// starts afresh what they leave out; the save restored in a second process must run on tick for tick
// as this process's own restore.
#include "MissionRestore.h"

namespace {

using namespace restore;

constexpr size_t kTickBytes = 8;          // the tick, the state's last value: a tag and four bytes
constexpr size_t kCitadelPointBytes = 24; // a citadel point of the explored map: three tagged values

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
    // The explored map alone may differ at the edges of what was explored: it is resampled from the
    // level picture's size to the map window's at the load and back at the save.
    {
        std::ifstream a(path, std::ios::binary), b(m_saveAgainAt, std::ios::binary);
        std::vector<char> first{std::istreambuf_iterator<char>(a), {}};
        std::vector<char> again{std::istreambuf_iterator<char>(b), {}};
        ASSERT_EQ(first.size(), again.size());
        const size_t mapEnd =
            first.size() - kTickBytes - kCitadelPointBytes * static_cast<size_t>(m_citadels);
        const size_t mapBytes = static_cast<size_t>(m_pictureBytes);
        ASSERT_GE(mapEnd, mapBytes);
        std::fill(first.begin() + static_cast<long>(mapEnd - mapBytes),
                  first.begin() + static_cast<long>(mapEnd), 0);
        std::fill(again.begin() + static_cast<long>(mapEnd - mapBytes),
                  again.begin() + static_cast<long>(mapEnd), 0);
        size_t differ = 0;
        while (differ < first.size() && first[differ] == again[differ]) ++differ;
        EXPECT_EQ(differ, first.size()) << "first difference at byte " << differ;
    }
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
