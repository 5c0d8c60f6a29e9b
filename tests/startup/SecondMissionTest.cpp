// Missions played one after another in one run of the program play and look as the first one does
// in a fresh process. Quick start's campaign levels are played as a player plays them, each from the
// menu, left from the mission and through the debriefing back to quick start: the sample level, then
// the quick-start mission (the level quick start offers first), then the sample again, each driven
// and fired at the same way with every frame drawn. The third mission's world checksums and
// pictures every 128th tick are those of the first, and those of a second process that plays the
// sample alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "CardHash.h"
#include "ChildRun.h"
#include "SampleLevelRun.h"
#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/window/Messages.h"

namespace {

// Forward with a turn, the laser and the homing missiles fired on the way, then let go.
constexpr const char* kDriveAndFire =
    "key-down:UP@300,key-down:RIGHT@900,key-up:RIGHT@1400,key-down:LSHIFT@1500,key-up:LSHIFT@2500,"
    "key-down:LCNTRL@3000,key-up:LCNTRL@3200,key-down:LSHIFT@4000,key-up:LSHIFT@5500,"
    "key-down:LCNTRL@6000,key-up:LCNTRL@6200,key-up:UP@8000";
// The quick-start mission adds the HUD's and the map's keys after the drive: the overhead map opened
// and closed, the radar's range out, the call-in menu and the map opened and left open at the end.
constexpr const char* kLookAround =
    "key-down:O@8500,key-up:O@8550,key-down:O@9500,key-up:O@9550,key-down:PG UP@10000,key-up:PG UP@10050,"
    "key-down:RSHIFT@10500,key-up:RSHIFT@10550,key-down:O@11000,key-up:O@11050";
constexpr uint32_t kMissionMs = 14000; // about 430 ticks: checksums and pictures at 128, 256 and 384
constexpr size_t kLooks = 3;

constexpr const char* kSample = "sahara";
constexpr const char* kQuickStartMission = "hudtest"; // the first of quick start's campaign levels

// Quick start by its state entry; in it the campaign levels' button, a level of the list and the
// launch button, a while apart; a click anywhere leaves the debriefing.
constexpr const char* kToQuickStart = "state:9@1000";
constexpr uint32_t kKindAfter = 300, kLevelAfter = 600, kLaunchAfter = 1200, kLeaveDebriefingAfter = 1500;
constexpr int32_t kCampaignKindX = 96, kCampaignKindY = 175;
constexpr int32_t kLaunchX = 264, kLaunchY = 267;
constexpr int32_t kDebriefingX = 320, kDebriefingY = 440;
constexpr int32_t kItemInset = 6;      // pixels into a list item from its corner
constexpr uint32_t kGiveUpMs = 240000; // a run that loses its way ends here

constexpr const char* kChildSetting = "HALVOREN_SECOND_MISSION_CHILD";

std::string JoinPictures(const std::vector<uint64_t>& pictures) {
    std::string out;
    for (uint64_t p : pictures) out += std::to_string(p) + " ";
    return out;
}

// What one mission of the run saw.
struct Mission {
    std::string level;
    std::vector<int32_t> sums;
    std::vector<uint64_t> pictures;
};

struct SecondMission : SampleLevelRun {
    std::vector<const char*> wanted; // the levels to play, in order
    std::vector<Mission> played;
    bool launching = false, leaving = false, inMission = false;
    int32_t next = kChecksumEvery;

    void ClickAt(uint32_t ms, int32_t x, int32_t y) {
        h->MouseAt(ms, plat::WM_MOUSEMOVE, x, y);
        h->MouseAt(ms + 40, plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
        h->MouseAt(ms + 80, plat::WM_LBUTTONUP, x, y);
    }
    // Clicks the level list's item for `level`, wherever the list shows it now.
    void ClickLevel(const char* level) {
        ListBox* list = Shared().levelList;
        for (Control* item = list ? list->m_first : nullptr; item; item = item->m_nextItem)
            if (!strcasecmp(GetButtonText(static_cast<BitmapButton*>(item)), level)) {
                ClickAt(0, item->m_rect.left + kItemInset, item->m_rect.top + kItemInset);
                return;
            }
        ADD_FAILURE() << "quick start does not list " << level;
    }

    // In quick start: the next level chosen among the campaign levels and launched.
    void Launch() {
        launching = true;
        const char* level = wanted[played.size()];
        ClickAt(kKindAfter, kCampaignKindX, kCampaignKindY);
        h->At(kLevelAfter, [this, level] { ClickLevel(level); });
        ClickAt(kLaunchAfter, kLaunchX, kLaunchY);
    }
    // In the mission: from its first drawn frame the keys, a look every 128th tick, and the end.
    void Look() {
        if (!inMission) {
            inMission = true;
            launching = false;
            next = kChecksumEvery;
            played.push_back(Mission{gLevelName, {}, {}});
            h->DrawNextFrame(); // input counts from the first drawn mission frame on
            if (!h->AddScript(kDriveAndFire)) ADD_FAILURE() << "the keys do not read";
            if (!strcasecmp(played.back().level.c_str(),
                            (std::string(kQuickStartMission) + ".lfl").c_str()) &&
                !h->AddScript(kLookAround))
                ADD_FAILURE() << "the keys do not read";
            const bool last = played.size() == wanted.size();
            h->At(kMissionMs, [last] {
                if (last)
                    plat::GameWindow().PostQuit(0);
                else
                    PostLeaveLoop();
            });
        }
        if (gCurrentTick < next) return;
        played.back().sums.push_back(ComputeWorldChecksum());
        played.back().pictures.push_back(CardBufferHash(plat::FrameBuffer::Front));
        next += kChecksumEvery;
    }
    void Follow() {
        h->At(32, [this] {
            const int32_t state = GetShellState();
            if (gGamePhase == kPhaseMission && LocalWraith()) {
                Look();
            } else if (inMission && state == kShellDebriefing && !leaving) {
                inMission = false;
                leaving = true;
                ClickAt(kLeaveDebriefingAfter, kDebriefingX, kDebriefingY);
            } else if (state == kShellQuickStart && !launching && played.size() < wanted.size()) {
                leaving = false;
                Launch();
            }
            Follow();
        });
    }

    // The program from its start: the levels played one after another from quick start.
    int32_t PlayOneAfterAnother(std::vector<const char*> levels) {
        wanted = std::move(levels);
        played.clear();
        h->m_drawEvery = 1;
        h->FocusAt(0, true); // the player's window has the focus
        if (!h->AddScript(kToQuickStart)) ADD_FAILURE() << "the script does not read";
        Follow();
        h->At(kGiveUpMs, [] { plat::GameWindow().PostQuit(0); });
        return Run({"-dontshowintro"});
    }
};

TEST_F(SecondMission, ChildRun) {
    if (!std::getenv(kChildSetting)) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    EXPECT_EQ(PlayOneAfterAnother({kSample}), 0);
    ASSERT_EQ(played.size(), 1u);
    std::printf("CHECKSUMS %s\nPICTURES %s\n", JoinChecksums(played[0].sums).c_str(),
                JoinPictures(played[0].pictures).c_str());
}

TEST_F(SecondMission, TheSampleAfterTheQuickStartMissionPlaysAndLooksAsInAFreshProcess) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    EXPECT_EQ(PlayOneAfterAnother({kSample, kQuickStartMission, kSample}), 0);
    ASSERT_EQ(played.size(), 3u);
    // Each named by its caption in the list.
    EXPECT_EQ(played[0].level, "SAHARA.lfl");
    EXPECT_EQ(played[1].level, "HUDTEST.lfl");
    EXPECT_EQ(played[2].level, "SAHARA.lfl");
    for (const Mission& m : played) {
        EXPECT_EQ(m.sums.size(), kLooks) << m.level;
        EXPECT_EQ(m.pictures.size(), kLooks) << m.level;
    }
    EXPECT_NE(played[1].sums, played[0].sums); // another world
    EXPECT_EQ(played[2].sums, played[0].sums);
    EXPECT_EQ(played[2].pictures, played[0].pictures);

    const ChildRun fresh = RunChildTest(std::string(kChildSetting) + "=1", "SecondMission.ChildRun");
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.Line("CHECKSUMS"), JoinChecksums(played[2].sums));
    EXPECT_EQ(fresh.Line("PICTURES"), JoinPictures(played[2].pictures));
}

} // namespace
