// The four column menus clicked button by button as a player would, with the sounds they make, the
// training menu's single-machine game, and the CD music the front end chooses.
#include "FrontEndFixture.h"
#include "frame/ScreenElement.h"
#include "frame/Settings.h"
#include "frontend/MainMenus.h"
#include "mission/LevelOverrides.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

// The state a click asked for, seen before the shell enters it; a mission or a lesson's video is
// held back there, so the test ends in the menu.
int32_t gRequested = -1;
int32_t gStateAtEnd = -1;
bool gHoldVideo = true;
int32_t HoldRequest(ScreenObject*, int32_t, int32_t) {
    if (gShell && gShell->m_changeDelay) {
        gRequested = gShell->m_pendingState;
        if (gRequested == kShellSingleMission || (gHoldVideo && gRequested == kShellTrainingVideo))
            gShell->m_changeDelay = 0;
    }
    gStateAtEnd = GetShellState();
    return 1;
}
// Registered after the shell's own tick, so it runs before it in every frame.
void WatchRequests(bool holdVideo = true) {
    gRequested = -1;
    gHoldVideo = holdVideo;
    gDispatcher->AddTickFunction(HoldRequest, 0);
}
int32_t GetShellStateAtEnd() {
    return gStateAtEnd;
}

constexpr uint32_t kMenuReady = 200, kClick = 300, kLook = 500;
constexpr int32_t kButtonInside = 20; // pixels into a button from its corner

struct ButtonCase {
    int32_t menu, row;
    int32_t next;                    // the state the click leads to; the menu itself when it only refuses
    std::vector<std::string> sounds; // started by the click, in order
    const char* levelFile;           // the level the click chose, or null
};

TEST_F(FrontEnd, EachMenuButtonDoesWhatItsTableSays) {
    const std::vector<std::string> blip{"blip5"}, refused{"blip5", "notavail"};
    // The graphics panel's gear starts the panel's looping sound as it slides in.
    const std::vector<std::string> slides{"blip5", "panel"};
    const ButtonCase cases[] = {
        {2, 0, 3, blip, nullptr},           {2, 1, 2, refused, nullptr},
        {2, 2, 4, blip, nullptr},           {2, 3, 8, blip, nullptr},
        {2, 4, 28, blip, nullptr},          {3, 0, 3, refused, nullptr},
        {3, 1, 3, refused, nullptr},        {3, 2, 23, blip, nullptr},
        {3, 3, 3, refused, nullptr},        {3, 4, 2, blip, nullptr},
        {4, 0, 6, slides, nullptr},         {4, 1, 5, blip, nullptr},
        {4, 2, 4, refused, nullptr},        {4, 3, 2, blip, nullptr},
        {23, 0, 27, blip, "Training1.lfl"}, {23, 1, 27, blip, "Training2.lfl"},
        {23, 2, 27, blip, "Training3.lfl"}, {23, 3, 17, blip, "sahara.lfl"},
        {23, 4, 3, {"shellcanc"}, nullptr},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " row " << c.row);
        SetUp();
        if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
        const MenuButtonPlace at = MenuButtonAt(c.menu, c.row);
        ASSERT_GE(at.x, 0);
        if (c.menu != kShellMainMenu) h->At(kMenuReady - 100, [&] { SendShellState(c.menu); });
        h->At(kClick - 1, [&] {
            Heard();
            WatchRequests();
        });
        ClickAt(kClick, at.x + kButtonInside, at.y + kButtonInside);
        std::vector<std::string> sounds;
        h->At(kClick + 150, [&] { sounds = Heard(); });
        h->At(kLook, [] { plat::GameWindow().PostQuit(0); });
        gLevelFileName[0] = 0;
        Run({"-dontshowintro"});
        // The pointer's arrival makes the rollover sound; the click makes the rest.
        sounds.erase(std::remove(sounds.begin(), sounds.end(), "rollover"), sounds.end());
        EXPECT_EQ(gRequested < 0 ? GetShellStateAtEnd() : gRequested, c.next);
        EXPECT_EQ(sounds, c.sounds);
        if (c.levelFile) {
            EXPECT_STREQ(gLevelFileName, c.levelFile);
        }
        TearDown();
    }
}

TEST_F(FrontEnd, ThePointerOverAButtonShowsItsRolloverAndSoundsOnce) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    const MenuButtonPlace at = MenuButtonAt(kShellMainMenu, 2);
    std::vector<std::string> sounds;
    h->At(kClick - 1, [&] { Heard(); });
    h->MouseAt(kClick, plat::WM_MOUSEMOVE, at.x + 10, at.y + 10);
    h->MouseAt(kClick + 40, plat::WM_MOUSEMOVE, at.x + 30, at.y + 12);
    h->At(kClick + 100, [&] { sounds = Heard(); });
    RunFor({"-dontshowintro"}, kLook);
    EXPECT_EQ(sounds, (std::vector<std::string>{"rollover"}));
}

TEST_F(FrontEnd, TheTrainingMenuKeepsItsGameForALessonAndEndsItOnCancel) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    for (int32_t row : {4, 0}) {
        SetUp();
        ASSERT_TRUE(UseFixtures());
        int32_t presentInMenu = -1, presentAfter = -1, entry21 = -1;
        auto side = [] { return static_cast<HumanPlayer*>(gPlayerTable[0]); };
        h->At(100, [] { SendShellState(kShellTrainingMenu); });
        h->At(250, [&] {
            presentInMenu = side() ? side()->m_present : -1;
            entry21 = gLocalSetupRecords[0][21];
        });
        const MenuButtonPlace at = MenuButtonAt(kShellTrainingMenu, row);
        // A lesson goes to its video; without the CD that is skipped, and the mission is held back.
        h->At(kClick - 1, [] { WatchRequests(false); });
        ClickAt(kClick, at.x + kButtonInside, at.y + kButtonInside);
        h->At(kClick + 150, [&] { presentAfter = side() ? side()->m_present : -1; });
        RunFor({"-dontshowintro"}, kLook);
        EXPECT_EQ(presentInMenu, 1);
        EXPECT_EQ(entry21, 0);
        EXPECT_EQ(presentAfter, row == 4 ? 0 : 1) << row;
        TearDown();
    }
}

// The CD's playing entry, from the headless drive's last play: the order is the disc's audio
// tracks 2 to 6, so entry n is track n + 2.
int32_t PlayingEntry() {
    uint32_t mode = 0, position = 0;
    plat::CdAudioDrive()->Mode(&mode);
    if (mode != plat::kCdModePlaying) return -1;
    plat::CdAudioDrive()->Position(&position);
    return static_cast<int32_t>(position & 0xFF) - 2;
}

TEST_F(FrontEnd, TheMenusMusicIsTheFirstEntryTheCreditsTheSecondAndTrainingVideosStopIt) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    InsertCd();
    struct Look {
        uint32_t at;
        int32_t state; // sent just after the look before it
        int32_t entry;
    } looks[] = {
        {300, -1, 0},                  // the main menu from start-up
        {700, kShellCredits, 1},       // the credits
        {1100, kShellMainMenu, 0},     // back: entry 0 again, and no new player
        {1500, kShellTrainingMenu, 0}, // menus keep it
    };
    std::vector<int32_t> entries;
    CdAudio* firstPlayer = nullptr;
    bool samePlayer = true;
    for (const Look& l : looks) {
        if (l.state >= 0) h->At(l.at - 300, [s = l.state] { SendShellState(s); });
        h->At(l.at, [&] {
            entries.push_back(PlayingEntry());
            if (!firstPlayer) firstPlayer = gCdAudio;
            samePlayer = samePlayer && gCdAudio == firstPlayer;
        });
    }
    // A lesson's video stops the music (the video itself is on the CD and plays).
    gLevelFileName[0] = 0;
    int32_t inVideo = 0, afterVideo = -2;
    h->At(1600, [] {
        std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "Training2.lfl");
        SendShellState(kShellTrainingVideo);
    });
    h->At(1800, [&] { inVideo = PlayingEntry(); });
    // The lesson's video ends into its mission: the test takes the shell back to the menu instead.
    h->At(1900, [&] { SendShellState(kShellTrainingMenu); });
    h->At(2100, [&] { afterVideo = PlayingEntry(); });
    RunFor({"-dontshowintro"}, 2200);
    EXPECT_EQ(entries, (std::vector<int32_t>{0, 1, 0, 0}));
    EXPECT_TRUE(samePlayer);
    EXPECT_EQ(inVideo, -1);
    EXPECT_EQ(afterVideo, 0);
}

TEST_F(FrontEnd, WithoutTheCdTheMenusPlayNothingAndGoOnAsUsual) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures";
    int32_t state = -1;
    h->At(300, [] { SendShellState(kShellCredits); });
    h->At(600, [&] { state = GetShellState(); });
    RunFor({"-dontshowintro"}, 700);
    EXPECT_EQ(state, kShellCredits);
    EXPECT_EQ(plat::CdAudioDrive()->PlaysStarted(), 0u);
}

} // namespace
