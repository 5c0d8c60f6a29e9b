/*
 * Checks that a campaign comes back whole from its file, and that a file which cannot be used is
 * refused while the running campaign stays as it was. The tests build a sample campaign in
 * gCampaign, turn it into bytes with EncodeCampaign or SaveCampaign, often alter those bytes, and
 * read them back through DecodeCampaign, LoadCampaign or LoadCampaignGame. The state is global
 * (gCampaign, gCampaignCredits, gLocalSetupRecords, gCampaignMission, gPendingSavePath), so a test
 * sets the values it is about to compare. The file saves/temp is the working copy:
 * LoadCampaignGame copies a named save there, and LoadCampaign reads it.
 */
#include <cstring>

#include "CampaignFixture.h"
#include "SoundsHeard.h"
#include "audio/MusicFiles.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/LittleEndian.h"
#include "frame/TextCopy.h"
#include "frontend/Shell.h"
#include "mission/LevelFile.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "platform/audio/headless/HeadlessAudio.h"

namespace {

// The front end's sounds as short silent samples in the pack, so that the headless mixer's log
// names each row a refusal plays once a test loads them.
class CampaignFilesTest : public CampaignFolder {
protected:
    // Only rows of the front-end group get a sample, under the name the sound list gives them.
    // 0x80 is the midpoint of unsigned 8-bit samples, hence silence.
    void AddPackEntries(PackWriter& pack) override {
        WaveSpec silence;
        silence.samples.assign(64, 0x80);
        const Bytes wave = WaveFile(silence);
        for (int32_t row = 0; row < kSoundRows; ++row)
            if (gSoundList[row].group == kSoundGroupFrontEnd)
                pack.Add(std::string("sound\\") + gSoundList[row].name + ".wav", wave);
    }
    // This runs after every test here, including those that never started the sound, so
    // SoundShutdown has to cope with that. It comes before the base class takes down the folder.
    void TearDown() override {
        SoundShutdown();
        CampaignFolder::TearDown();
    }
    void LoadFrontEndSounds() {
        SoundInit();
        gSoundManager.LoadGroup(kSoundGroupFrontEnd);
        // The result is dropped on purpose: reading the log also empties it, so the next Heard
        // returns only what the test itself caused.
        Heard();
    }
    std::vector<std::string> Heard() { return SoundsHeard(); }
};

// A file that cannot be opened gives an empty vector, not an error, so comparing two missing files
// would succeed.
std::vector<uint8_t> HostBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Numbers are compared exactly, because saving must not round them. The level name, description
// and spy block are compared even for a planet without a level, where the file holds none of them,
// so the load must leave them as a new planet has them.
void Expect(const Planet& a, const Planet& b) {
    EXPECT_STREQ(a.name, b.name);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(a.position[i], b.position[i]);
    EXPECT_EQ(a.radialOffset, b.radialOffset);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.startAngle, b.startAngle);
    EXPECT_EQ(a.orbitRadius, b.orbitRadius);
    EXPECT_EQ(a.textureSlot, b.textureSlot);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.spinPeriod, b.spinPeriod);
    EXPECT_EQ(a.hasLevel, b.hasLevel);
    EXPECT_STREQ(a.levelFile, b.levelFile);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.reward, b.reward);
    // The whole spy block is compared, including the bytes after the end of its text.
    EXPECT_EQ(std::memcmp(&a.spy, &b.spy, sizeof a.spy), 0);
    EXPECT_EQ(a.probeAvailable, b.probeAvailable);
    EXPECT_EQ(a.probeActive, b.probeActive);
    EXPECT_EQ(a.probeCost, b.probeCost);
}

// The file's size as its layout gives it: what a star or a planet takes, and nothing else.
size_t LaidOutSize(const Campaign& c) {
    size_t size = 4 + 4 + c.name.size() + 12;
    for (const auto& system : c.systems) {
        size += 4 + system->name.size() + 4 + 8;
        for (const auto& p : system->planets) {
            size += 4 + std::strlen(p->name) + 12 + 4 + 2 + 4 + 4 + 4 + 4 + 4;
            if (p->hasLevel)
                size += 4 + std::strlen(p->levelFile) + 4 + p->description.size() + 8 + 2 * 1040 + 12;
        }
    }
    return size + 8 + 4 * 240;
}

TEST_F(CampaignFilesTest, SaveThenLoadGivesEveryFieldBack) {
    NewSampleCampaign();
    ResetCampaignPlayerSetup();
    gLocalSetupRecords[2][kSetupLives] = 9;
    Campaign& saved = *gCampaign;
    saved.MarkPlanetWon(0, 2);
    saved.systems[3]->unlocked = 1;
    saved.systems[1]->planets[1]->spy.sent = 1;
    saved.systems[1]->planets[2]->probeActive = 1;
    saved.currentSystem = 1;
    saved.currentPlanet = 3;
    saved.fogOffset = 123;
    gCampaignCredits = 1234567;
    ASSERT_EQ(SaveCampaign(nullptr, 1), 1);
    const std::vector<uint8_t> bytes = HostBytes(Host("saves/temp"));
    EXPECT_EQ(bytes.size(), LaidOutSize(saved));
    // A first word of 0 marks a save without a mission; otherwise it holds the length of the
    // campaign part.
    EXPECT_EQ(Le32(bytes.data()), 0u);
    // Saving also writes to the campaign itself: the current place is copied into its saved place.
    EXPECT_EQ(saved.savedSystem, 1);
    EXPECT_EQ(saved.savedPlanet, 3);

    // Ownership moves out of the global, so the load cannot free or reuse the campaign that the
    // result is compared with.
    std::unique_ptr<Campaign> kept(gCampaign);
    gCampaign = nullptr;
    gCampaignCredits = 0;
    // The credits and this record are overwritten first, so the values checked below can only come
    // from the file.
    gLocalSetupRecords[2][kSetupLives] = 1;
    ASSERT_EQ(LoadCampaign(), 1);
    const Campaign& loaded = *gCampaign;
    EXPECT_EQ(loaded.name, kept->name);
    EXPECT_EQ(loaded.fogOffset, 123);
    EXPECT_EQ(gCampaignCredits, 1234567);
    EXPECT_EQ(loaded.currentSystem, 1);
    EXPECT_EQ(loaded.currentPlanet, 3);
    EXPECT_EQ(gLocalSetupRecords[2][kSetupLives], 9);
    EXPECT_EQ(gLocalSetupRecords[0][kCampaignSetupEntry], -1);
    ASSERT_EQ(loaded.systems.size(), kept->systems.size());
    for (size_t s = 0; s < loaded.systems.size(); ++s) {
        const StarSystem &a = *loaded.systems[s], &b = *kept->systems[s];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.unlocked, b.unlocked);
        EXPECT_EQ(a.picture, b.picture);
        ASSERT_EQ(a.planets.size(), b.planets.size());
        for (size_t j = 0; j < a.planets.size(); ++j) Expect(*a.planets[j], *b.planets[j]);
        // The link from the star to its first planet must point at the newly loaded object, so it
        // has to be made again by the load.
        EXPECT_EQ(a.planets[0]->firstChild, a.planets[1].get());
    }
    // Saved again, the same bytes.
    EXPECT_EQ(EncodeCampaign(), bytes);
}

// Each damage refuses the file and leaves the running campaign as it was.
TEST_F(CampaignFilesTest, DamagedFilesAreRefusedAndChangeNothing) {
    NewSampleCampaign();
    const std::vector<uint8_t> good = EncodeCampaign();
    const size_t nameLength = gCampaign->name.size();
    // The first word and the name's length take 8 bytes and the name follows, so the system count
    // comes next. It and 8 more bytes stand before the first system.
    const size_t systemCountAt = 8 + nameLength;
    const size_t firstSystemNameAt = systemCountAt + 12;
    // The added 4 at the end skips the planet count: the planets follow it directly, and the
    // system's remaining 8 bytes come after them.
    const size_t starAt = firstSystemNameAt + 4 + gCampaign->systems[0]->name.size() + 4;
    // Counted from the star: name length, name, 12 bytes of position, then fields of 4, 2 and 4
    // bytes.
    const size_t starSlotAt =
        starAt + 4 + std::strlen(gCampaign->systems[0]->planets[0]->name) + 12 + 4 + 2 + 4;
    // Counted from the end, as the part before it varies in length: 960 bytes of setup records,
    // with the saved system and planet in the 8 bytes before them.
    const size_t savedSystemAt = good.size() - 960 - 8;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"a million systems", systemCountAt, 1000000},
        {"no system", systemCountAt, 0},
        {"a name of length -1", 4, 0xFFFFFFFFu},
        {"a name of length 2^31", 4, 0x80000000u},
        {"a system of 99 planets", firstSystemNameAt + 4 + gCampaign->systems[0]->name.size(), 99},
        {"texture slot 60", starSlotAt, 60},
        {"a NaN position", starAt + 4 + std::strlen(gCampaign->systems[0]->planets[0]->name), 0x7FC00000u},
        {"saved system 99", savedSystemAt, 99},
        {"saved planet 9", savedSystemAt + 4, 9},
    };
    Campaign* running = gCampaign;
    const int32_t credits = gCampaignCredits;
    for (const Case& c : cases) {
        // A new copy for each case, so that exactly one value is wrong and the refusal can be put
        // down to it.
        std::vector<uint8_t> bad = good;
        Put32(bad.data() + c.at, c.value);
        EXPECT_EQ(DecodeCampaign(bad.data(), bad.size()), 0) << c.what;
        EXPECT_EQ(gCampaign, running) << c.what;
        EXPECT_EQ(gCampaignCredits, credits);
    }
    // A file cut anywhere before its end.
    for (size_t cut = 0; cut < good.size(); cut += 97) EXPECT_EQ(DecodeCampaign(good.data(), cut), 0) << cut;
    // The steps of 97 bytes may miss the last byte, so the file that is just one byte short is
    // tried by itself.
    EXPECT_EQ(DecodeCampaign(good.data(), good.size() - 1), 0);
    EXPECT_EQ(gCampaign, running);
    // Bytes behind the campaign part are not the campaign's (a mission in progress).
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + 100, 0xAB);
    // This decode succeeds and takes the place of the running campaign, so it must come after the
    // comparisons with running.
    EXPECT_EQ(DecodeCampaign(longer.data(), longer.size()), 1);
}

TEST_F(CampaignFilesTest, ASpyTextWithoutTerminatorIsCutInsideItsBlock) {
    NewSampleCampaign();
    Planet& planet = *gCampaign->systems[0]->planets[1];
    // The whole block is filled, leaving no terminator. The load has to put one in the last byte,
    // which costs one character of the text.
    std::memset(planet.spy.text, 'z', sizeof planet.spy.text);
    const std::vector<uint8_t> bytes = EncodeCampaign();
    ASSERT_EQ(DecodeCampaign(bytes.data(), bytes.size()), 1);
    // The planet is looked up again through gCampaign, because the reference above belongs to the
    // campaign that the decode replaced.
    EXPECT_EQ(std::strlen(gCampaign->systems[0]->planets[1]->spy.text),
              static_cast<size_t>(kSpyTextBytes - 1));
}

TEST_F(CampaignFilesTest, NamesAreCheckedWhereThePathIsMadeAndFailedWritesKeepTheOldFile) {
    NewSampleCampaign();
    for (const char* name : {"", "a.b", "..", "a/b", "a\\b", "c:x", "we*", "q?", "say\"", "<x", "x>", "p|q",
                             "tab\tx", "bell\a"}) {
        // A dot is refused anywhere in a name, as are separators, a colon, wildcards, quotes and
        // control characters. SaveCampaign makes the check itself, so callers need not do it
        // first.
        EXPECT_FALSE(IsSafeSaveName(name)) << name;
        EXPECT_EQ(SaveCampaign(name, 0), 0) << name;
    }
    EXPECT_TRUE(IsSafeSaveName("CAMP1"));
    ASSERT_EQ(SaveCampaign("CAMP1", 0), 1);
    const std::vector<uint8_t> old = HostBytes(Host("saves/CAMP1.sav"));
    // The scratch file cannot be made: the save fails and the old file stays whole.
    std::filesystem::create_directories(Host("saves/CAMP1.sav.tmp"));
    // The changed credits make the new bytes differ from the old ones; without that, an
    // overwritten file would pass the comparison below.
    gCampaignCredits += 5;
    EXPECT_EQ(SaveCampaign("CAMP1", 0), 0);
    EXPECT_EQ(HostBytes(Host("saves/CAMP1.sav")), old);
    EXPECT_EQ(ReadCampaignSaveHeader("CAMP1"), 0);
}

TEST_F(CampaignFilesTest, CopiesToTempAreCheckedAndTheHeaderChoosesTheState) {
    NewSampleCampaign();
    ASSERT_EQ(SaveCampaign(nullptr, 1), 1);
    const std::vector<uint8_t> temp = HostBytes(Host("saves/temp"));
    // A missing save: nothing copied, temp as it was.
    EXPECT_EQ(CopySaveToTemp("MISSING"), 0);
    EXPECT_EQ(LoadCampaignGame("MISSING"), 0);
    EXPECT_EQ(HostBytes(Host("saves/temp")), temp);

    // A save holding a mission: its header is its campaign part's length.
    std::vector<uint8_t> withMission = temp;
    // The mission's bytes begin where the campaign part ends, so the header is the old size, taken
    // before four bytes are added.
    Put32(withMission.data(), static_cast<uint32_t>(temp.size()));
    withMission.insert(withMission.end(), {1, 2, 3, 4});
    std::ofstream(Host("saves/MISSION.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(withMission.data()),
               static_cast<std::streamsize>(withMission.size()));
    EXPECT_EQ(ReadCampaignSaveHeader("MISSION"), static_cast<int32_t>(temp.size()));
    // Both are cleared first, so the values checked below must come from this load. A header other
    // than 0 sets the mission flag and records the path of the chosen save.
    gCampaignMission = 0;
    gPendingSavePath[0] = 0;
    EXPECT_EQ(LoadCampaignGame("MISSION"), 1);
    EXPECT_EQ(gCampaignMission, 1);
    EXPECT_STREQ(gPendingSavePath, "saves\\MISSION.sav");
    EXPECT_EQ(HostBytes(Host("saves/temp")), withMission);
    // The campaign part of temp still reads.
    EXPECT_EQ(LoadCampaign(), 1);

    gCampaignMission = 0;
    ASSERT_EQ(SaveCampaign("PLAIN", 0), 1);
    EXPECT_EQ(LoadCampaignGame("PLAIN"), 1);
    EXPECT_EQ(gCampaignMission, 0);
    EXPECT_EQ(HostBytes(Host("saves/temp")), HostBytes(Host("saves/PLAIN.sav")));
    // The path is global and would otherwise still name a save when the next test starts.
    gPendingSavePath[0] = 0;
}

// A damaged save chosen while a campaign runs: refused before anything is copied, so the map that
// reloads the working copy finds the running campaign, not a new one.
TEST_F(CampaignFilesTest, ADamagedSaveLeavesTheRunningCampaignAndItsWorkingCopy) {
    NewSampleCampaign();
    // A won planet and an unusual credit sum tell this campaign from a new one when the working
    // copy is read back.
    gCampaign->MarkPlanetWon(0, 2);
    gCampaignCredits = 4321;
    ASSERT_EQ(SaveCampaign(nullptr, 1), 1);
    const std::vector<uint8_t> temp = HostBytes(Host("saves/temp"));
    std::vector<uint8_t> damaged = temp;
    // The same offset as the system count above: 8 bytes, then the name.
    Put32(damaged.data() + 8 + gCampaign->name.size(), 1000000); // a million systems
    std::ofstream(Host("saves/DAMAGED.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    const std::vector<uint8_t> cut(temp.begin(), temp.begin() + static_cast<std::ptrdiff_t>(temp.size() / 2));
    std::ofstream(Host("saves/CUT.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    LoadFrontEndSounds();
    Campaign* running = gCampaign;
    for (const char* name : {"DAMAGED", "CUT"}) {
        EXPECT_EQ(LoadCampaignGame(name), 0) << name;
        // A refusal plays the cancel sound once. The log is emptied on each pass, so the second
        // name must cause its own.
        EXPECT_EQ(Heard(), std::vector<std::string>{gSoundList[kSoundShellCancel].name}) << name;
        // The copy makes its own check and does not rely on LoadCampaignGame. It is also silent: a
        // sound from it in the first pass would show up in the second pass's list.
        EXPECT_EQ(CopySaveToTemp(name), 0) << name;
        EXPECT_EQ(HostBytes(Host("saves/temp")), temp) << name;
        EXPECT_EQ(gCampaign, running) << name;
        EXPECT_EQ(gCampaignCredits, 4321) << name;
    }
    // What the map reads back is the running campaign.
    const std::vector<uint8_t> before = EncodeCampaign();
    ASSERT_EQ(LoadCampaign(), 1);
    EXPECT_EQ(gCampaignCredits, 4321);
    EXPECT_TRUE(gCampaign->systems[0]->planets[2]->won);
    EXPECT_EQ(EncodeCampaign(), before);
}

// A planet's level named outside the levels' folder refuses the save: the map would open it.
TEST_F(CampaignFilesTest, ASaveWhoseLevelLeavesTheLevelsFolderIsRefused) {
    NewSampleCampaign();
    Write("secret.lfl", "title\nIMP_TANK_TL: 4\nEND_LFL_FILE\n"); // the bait, one folder above "grids"
    const char* const bait = "..\\secret.lfl";
    // The file does exist on disk; it is the path leading out of the folder that makes the answer
    // false, and LevelFilePath gives an empty path for it.
    EXPECT_FALSE(LevelFileExists(bait));
    EXPECT_EQ(LevelFilePath(bait), "");
    EXPECT_TRUE(LevelFileExists("level1.lfl"));
    ASSERT_EQ(SaveCampaign(nullptr, 1), 1);
    const std::vector<uint8_t> temp = HostBytes(Host("saves/temp"));
    Planet& planet = *gCampaign->systems[0]->planets[1];
    // A level name is written only for a planet that has a level; without one the bait would never
    // reach the bytes.
    ASSERT_TRUE(planet.hasLevel);
    const std::string level = planet.levelFile;
    // The bait is in the running campaign only while it is encoded. EncodeCampaign writes the name
    // as it stands, so it is the decode that must refuse it.
    CopyTextInto(planet.levelFile, bait);
    const std::vector<uint8_t> bytes = EncodeCampaign();
    CopyTextInto(planet.levelFile, level.c_str());
    Campaign* running = gCampaign;
    EXPECT_EQ(DecodeCampaign(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(gCampaign, running);
    std::ofstream(Host("saves/BAIT.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(LoadCampaignGame("BAIT"), 0);
    EXPECT_EQ(HostBytes(Host("saves/temp")), temp);
}

} // namespace
