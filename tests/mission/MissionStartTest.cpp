#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "CardHash.h"
#include "HeadlessGame.h"
#include "app/StartUp.h"
#include "audio/CdAudio.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"
#include "frontend/MenuActions.h"
#include "mission/GridFile.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "mission/ScriptNames.h"
#include "net/NetSession.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/Process.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "render/ModelBitmapCache.h"
#include "render/SkyLayer.h"
#include "render/TerrainLoad.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/Player.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

// A headless game over a folder of its own (the objectives tests) or over the generated sample data.
class MissionStartTest : public HeadlessGameTest {
protected:
    void TearDown() override {
        HeadlessGameTest::TearDown();
        gNetworkGame = 0;
        gLevel.mapText[0] = 0;
    }
    void StartInScratch() {
        m_scratch = fs::temp_directory_path() / ("mission_" + std::to_string(::getpid()));
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch / "grids");
        StartPlatformAt(m_scratch);
    }
    void WriteMapText(const std::string& bytes) {
        std::ofstream(m_scratch / "grids" / "map.txt", std::ios::binary) << bytes;
        CopyTextInto(gLevel.mapText, "map.txt");
    }
    bool StartOnSampleData() {
        if (!HeadlessGameTest::StartOnSampleData()) return false;
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        CopyTextInto(gLevelName, "sahara.lfl");
        return true;
    }
};

TEST(MissionRanking, PointsByRanking) {
    const struct {
        int32_t ranking, points;
    } cases[] = {{0, 0},   {1, 0},   {2, 120}, {3, 320}, {4, 570},
                 {5, 680}, {6, 992}, {7, 320}, {9, 320}, {-1, 320}};
    for (const auto& c : cases) EXPECT_EQ(RankingPoints(c.ranking), c.points) << c.ranking;
}

TEST_F(MissionStartTest, ObjectivesTextRankingAndPoints) {
    StartInScratch();
    const std::string longText(600, 'x');
    const struct {
        const char* name;
        std::string file;
        std::string text;
        int32_t ranking, points;
    } cases[] = {
        {"markers", "title\nCAMPAIGN_RANKING\n4\nOBJECTIVE_BEGIN\nTake the\n citadel.OBJECTIVE_END\nrest\n",
         "Take the citadel.", 4, 570},
        {"cut at 511", "CAMPAIGN_RANKING\n2\nOBJECTIVE_BEGIN\n" + longText + "\n", std::string(511, 'x'), 2,
         120},
        {"0xFF is text",
         "CAMPAIGN_RANKING\n3\nOBJECTIVE_BEGIN\na\xff"
         "b\nOBJECTIVE_END\n",
         "a\xff"
         "b",
         3, 320},
        {"no ranking", "OBJECTIVE_BEGIN\nhello\nOBJECTIVE_END\n", kNoObjectives, 1, 0},
        {"no objectives", "CAMPAIGN_RANKING\n5\nnothing more\n", kNoObjectives, 5, 0},
        {"last line unended", "CAMPAIGN_RANKING\n6\nOBJECTIVE_BEGIN\nend", "end", 6, 992},
    };
    // The ranking's points are the funds for purchases, both the starting funds and what is left:
    // whatever was spent on the level before is forgotten.
    for (const auto& c : cases) {
        WriteMapText(c.file);
        gStartingFunds = 500;
        gFunds = 70;
        ReadMissionObjectives();
        EXPECT_EQ(std::string(gMissionObjectives), c.text) << c.name;
        EXPECT_EQ(gCampaignRanking, c.ranking) << c.name;
        EXPECT_EQ(gStartingFunds, c.points) << c.name;
        EXPECT_EQ(gFunds, c.points) << c.name;
    }
    CopyTextInto(gLevel.mapText, "missing.txt");
    gStartingFunds = gFunds = 500;
    ReadMissionObjectives();
    EXPECT_STREQ(gMissionObjectives, kNoObjectives);
    EXPECT_EQ(gCampaignRanking, 1);
    EXPECT_EQ(gStartingFunds, 0);
    EXPECT_EQ(gFunds, 0);
}

// A grid file of the Imperium's start and four human start slots, with a 4 x 4 terrain.
void WriteFourSlotGrid(const fs::path& folder) {
    std::string terrain = "4 4 1\nt.bmp\n";
    terrain += std::string(16 * 2, '\0') + std::string(16, '\0') + std::string(25 * 2, '\0');
    char header[64];
    const int32_t headerBytes = 46;
    std::snprintf(header, sizeof header, "RORIR 1.0\nterrain %010d\nslots %010d\n", headerBytes,
                  headerBytes + static_cast<int32_t>(terrain.size()));
    std::ofstream(folder / "grids" / "four.grd", std::ios::binary)
        << header << terrain << "slots 5\n10 20 0\n30 40 90\n50 60 180\n70 80 0\n90 100 0\n";
}

// The slot draws read the shared random table as the previous mission left it.
TEST_F(MissionStartTest, StartSlotsSingleMachineInOrderAndRandom) {
    StartInScratch();
    WriteFourSlotGrid(m_scratch);
    for (int32_t side = 0; side < kSideCount; ++side) gPlayerTable[side] = new HumanPlayer(side);
    gLocalPlayer = gPlayerTable[0];
    CopyTextInto(gGridFileName, "four.grd");
    gMissionSwitches[kSwitchImperium] = gMissionSwitches[kSwitchNatives] = 0;
    const struct {
        const char* name;
        int32_t network, random;
        float draws[2];
        int32_t slots[4]; // the sides on slots 0 to 3
    } cases[] = {
        {"single machine", 0, 0, {0.0f, 0.0f}, {0, -1, -1, -1}},
        {"network in order", 1, 0, {0.0f, 0.0f}, {0, -1, 2, -1}},
        {"first mission: every draw 0", 1, 1, {0.0f, 0.0f}, {0, 2, -1, -1}},
        {"drawn onto a taken slot: the next", 1, 1, {0.3f, 0.3f}, {-1, 0, 2, -1}},
        {"the next wraps to slot 0", 1, 1, {0.9f, 0.8f}, {2, -1, -1, 0}},
    };
    gPlayerTable[0]->SetActive();
    gPlayerTable[2]->SetActive();
    gPlayerCount = 2;
    for (const auto& c : cases) {
        gNetworkGame = c.network;
        gMissionSwitches[kSwitchRandomSlots] = c.random;
        gRandomIndex = 0;
        gRandomTable[0] = c.draws[0];
        gRandomTable[1] = c.draws[1];
        AssignStartSlots();
        EXPECT_EQ(gStartSlotCount, 4) << c.name;
        for (int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(gStartSlotSide[slot], c.slots[slot]) << c.name << slot;
    }
    gPlayerCount = 5;
    int32_t code = -1;
    try {
        AssignStartSlots();
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kExitTooManyPlayers);
    EXPECT_TRUE(std::find(h->m_debugTexts.begin(), h->m_debugTexts.end(),
                          "Fatal error: 5 players and only 4 slots\n") != h->m_debugTexts.end());
    gPlayerCount = 0;
    gNetworkGame = 0;
    gMissionSwitches[kSwitchRandomSlots] = 0;
    for (Player*& side : gPlayerTable) {
        delete side;
        side = nullptr;
    }
    gLocalPlayer = nullptr;
}

// Two missions in one run: each is built, runs its loop on the virtual clock and is torn down to the
// same empty state, and the second runs the same ticks as the first.
TEST_F(MissionStartTest, StartsTwiceAndEndsCleanEachTime) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t ticks[2] = {0, 0};
    for (int32_t round = 0; round < 2; ++round) {
        bool sawMission = false;
        h->At(1000, [&] {
            sawMission = gGamePhase == kPhaseMission && gFrameCallback != nullptr && gPlayerList != nullptr &&
                         gStartSlotSide[0] == 0 && gNetSession == nullptr;
        });
        h->At(2000, [] { PostLeaveLoop(); });
        StartMission();
        ticks[round] = gCurrentTick;
        EXPECT_TRUE(sawMission) << round;
        EXPECT_EQ(gMissionStarted, 1);
        EXPECT_EQ(gGamePhase, kPhaseMissionOver);
        EXPECT_EQ(gFrameCallback, nullptr);
        EXPECT_EQ(gPlayerList, nullptr);
        EXPECT_EQ(gStartSlotCount, 0);
        for (int32_t slot : gStartSlotSide) EXPECT_EQ(slot, -1);
        EXPECT_EQ(gSidesInPlay & 1, 1);
        EXPECT_EQ(gCurrentCamera, nullptr);
        EXPECT_EQ(gGlideTextures, 0);
        EXPECT_EQ(gGlideDrawing, 0);
        EXPECT_EQ(gSystemMemorySurfaces, 0);
        EXPECT_GT(gCurrentTick, 25) << round; // the loop ran on the virtual clock
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    }
    EXPECT_NEAR(ticks[0], ticks[1], 1);
}

// The units the grid file places for a side are in its unit list: the sample script's count of the
// Imperium's tanks finds the three of its grid, and the default victory sees an opponent.
TEST_F(MissionStartTest, TheGridsUnitsCountForTheirSide) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ClearLflOverrides();  // the level's own settings: the Imperium in play
    InstallMissionLink(); // the rules run
    h->m_idleStepMs = 32;
    int32_t raiders = -1, tanks = -1, forces = -1;
    std::function<void()> watch = [&] {
        // The script has counted once the rules ran at tick 32.
        if (gGamePhase != kPhaseMission || gCurrentTick <= 32) {
            h->At(32, watch);
            return;
        }
        const int32_t variable = FindIntVariable("raiders");
        if (variable >= 0) raiders = gIntVariables[variable]->value;
        tanks = gPlayerTable[kSideImperium]->CountObjects(kKindAITank);
        forces = gPlayerTable[kSideImperium]->HasForcesLeft();
        PostLeaveLoop();
    };
    h->At(0, watch);
    StartMission();
    SetMissionLink(nullptr);
    EXPECT_EQ(raiders, 3);
    EXPECT_EQ(tanks, 3);
    EXPECT_EQ(forces, 1);
}

// An object of a side that notes, as the mission's end frees it with its side's objects, whether
// the level's citadels are already gone.
class EndWitness : public BasicObject {
public:
    explicit EndWitness(int32_t* citadelsLeft) : m_citadelsLeft(citadelsLeft) {}
    ~EndWitness() override { *m_citadelsLeft = gCitadelTable ? gCitadelCount : 0; }
    int32_t* m_citadelsLeft;
};

// The mission's end destroys the citadels before the sides' objects are freed and the object bank
// empties.
TEST_F(MissionStartTest, TheMissionsEndDestroysTheCitadelsBeforeTheObjects) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    ClearLflOverrides();
    h->m_idleStepMs = 32;
    int32_t citadelsAtStart = -1, citadelsLeft = -1;
    std::function<void()> watch = [&] {
        if (gGamePhase != kPhaseMission) {
            h->At(32, watch);
            return;
        }
        citadelsAtStart = gCitadelCount;
        auto* witness = new EndWitness(&citadelsLeft);
        witness->m_id = gPlayerTable[kSideImperium]->NewObjectId();
        gPlayerTable[kSideImperium]->AddObject(witness);
        PostLeaveLoop();
    };
    h->At(0, watch);
    StartMission();
    EXPECT_EQ(citadelsAtStart, 3); // the base square's, the Imperium's and the player's own
    EXPECT_EQ(citadelsLeft, 0);
}

int32_t gCdLookups = 0;
int32_t gCdInTheDrive = 0;
int32_t FindTestCd() {
    ++gCdLookups;
    return gCdInTheDrive;
}

// The mission's CD track (2, 3 or 4, by the C library's generator) is chosen only when there is CD
// audio and the game CD is in a drive.
TEST(MissionCdTrack, IsChosenOnlyWithTheGameCd) {
    CdAudio cd;
    SetGameCdFinder(FindTestCd);
    struct Case {
        bool audio;
        int32_t found, lookups, draws;
    };
    const Case cases[] = {{false, 1, 0, 0}, {true, 0, 1, 0}, {true, 1, 1, 1}};
    for (const Case& c : cases) {
        gCdAudio = c.audio ? &cd : nullptr;
        gCdInTheDrive = c.found;
        gCdLookups = 0;
        std::srand(7);
        const int32_t first = std::rand(), second = std::rand();
        std::srand(7);
        PlayMissionCdTrack();
        EXPECT_EQ(std::rand(), c.draws ? second : first) << c.audio << c.found;
        EXPECT_EQ(gCdLookups, c.lookups) << c.audio << c.found;
    }
    gCdAudio = nullptr;
    SetGameCdFinder(nullptr);
}

// Once the game is up, what a side shows its own machine reaches the game's screen.
TEST_F(MissionStartTest, TheGameTakesTheSidesScreenChanges) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    LocalScreen().LocalEffect(kEffectTowerMode, nullptr);
    EXPECT_EQ(gGameMode, kModeTowerView);
    SetGameMode(kModeNoMission);
}

// The frame last shown.
uint64_t ShownFrameHash() {
    return CardBufferHash(plat::FrameBuffer::Front);
}

// The sample mission's frames, with the sky drifting over the terrain and the far ground fading into
// it, are the reviewed pictures, whatever order the frame draws its layers in. The clouds run on
// unbroken to the horizon: the quads the near plane cuts keep their texture.
TEST_F(MissionStartTest, SampleMissionFramesMatchTheReviewedPictures) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    h->m_idleStepMs = 32;
    const struct {
        uint32_t ms;
        uint64_t hash;
    } frames[] = {
        {1000, 6095160656942525857ull}, {3000, 13294842154619888006ull}, {6000, 8791996839274846248ull}};
    uint64_t seen[3] = {};
    for (int32_t i = 0; i < 3; ++i)
        h->At(frames[i].ms, [&seen, i] {
            seen[i] = ShownFrameHash();
            DumpCardBuffer(plat::FrameBuffer::Front, "sample-mission-" + std::to_string(i));
        });
    h->At(6100, [] { PostLeaveLoop(); });
    gCloudOffset = 0.0f; // the drift carries on from mission to mission
    StartMission();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i], frames[i].hash) << frames[i].ms;
}

} // namespace
