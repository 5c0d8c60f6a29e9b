// The pause menu's allies and messages screens in a network game played for real: two machines, each
// a process of its own (LockStepMachine.h), on the sample level over ENet on 127.0.0.1. Each opens its
// pause menu with Esc a few seconds into the mission (in a network game the game goes on under it); the
// host asks for a pause at a tick and never resumes; once the game stands paused on a machine, it opens the
// allies screen and then the messages screen, and prints the hash of each screen's own rectangle on
// the card's shown frame. The game stands still meanwhile and nothing else is drawn there, so the
// pictures do not depend on how fast either machine runs. With HALVOREN_RENDER_DUMP naming a folder,
// each machine's frames go there as PPM pictures, to be looked at before a hash is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../CardHash.h"
#include "LockStepMachine.h"
#include "ProcessGroup.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frontend/PauseScreens.h"
#include "platform/window/Messages.h"

namespace {

namespace fs = std::filesystem;
using nettest::LinesWith;

constexpr const char* kAlliesPicture = "media\\dibs\\pause\\allies\\bmp640\\allies.bmp";
constexpr const char* kMainPicture = "media\\dibs\\pause\\bmp640\\pause.bmp";
constexpr int32_t kIntoButtonX = 20, kIntoButtonY = 10;
// The main screen's allies and messages buttons and the two screens' ok, from each background's corner.
constexpr int32_t kAlliesX = 36, kAlliesY = 64, kMessagesX = 36, kMessagesY = 96, kOkX = 57, kOkY = 96;
// When the menu opens, from the mission's first look; the pause comes at a tick well after it.
constexpr uint32_t kMenuAt = 3000, kKeyHeldMs = 40;
// The machine's steps once paused, in ms of its clock: the first click, and from each step to the
// next. A screen's picture is taken once it has stood a while and a whole frame has shown it: a slow
// machine's clock jumps, so time alone does not say that a frame was drawn.
constexpr uint32_t kFirstClickAt = 400, kStepMs = 100, kScreenStandsMs = 400, kLookAgainMs = 20;

// A picture's width and height, read from the sample pack's file.
void PictureSize(const char* name, int32_t* width, int32_t* height) {
    uint32_t size = 0;
    auto* bmp = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    *width = *height = 0;
    if (bmp && size >= 26) {
        *width = bmp[18] | bmp[19] << 8 | bmp[20] << 16 | bmp[21] << 24;
        *height = bmp[22] | bmp[23] << 8 | bmp[24] << 16 | bmp[25] << 24;
    }
    GameFree(bmp);
}

// FNV-1a over the card's shown frame inside a rectangle centred on the 640 x 480 screen.
uint64_t CentredRegionHash(int32_t width, int32_t height) {
    const uint16_t* px = GameCard().Pixels(plat::FrameBuffer::Front);
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 240 - height / 2; y < 240 - height / 2 + height; ++y)
        for (int32_t x = 320 - width / 2; x < 320 - width / 2 + width; ++x) {
            const uint16_t p = px[y * plat::Voodoo3D::kStridePixels + x];
            h = (h ^ (p & 0xff)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}

// One machine: plays as LockStepMachine does, and once paused, goes through the two screens.
class PauseScreensMachine : public nettest::LockStepMachine {
protected:
    // The window has the focus and shows the mission, as a player's does (the keys count once a frame
    // is shown); a few seconds in, the menu key opens the pause menu, and the game goes on under it
    // until the host's pause.
    void MissionBegins() override {
        h->FocusAt(0, true);
        h->m_drawEvery = 1;
        if (!h->AddScript("key-down:ESCAPE@" + std::to_string(kMenuAt) + ",key-up:ESCAPE@" +
                          std::to_string(kMenuAt + kKeyHeldMs)))
            Say("BADKEYS");
    }
    void WhilePaused() override {
        if (m_screensAsked) return;
        m_screensAsked = true;
        int32_t mainW = 0, mainH = 0, screenW = 0, screenH = 0;
        PictureSize(kMainPicture, &mainW, &mainH);
        PictureSize(kAlliesPicture, &screenW, &screenH);
        const int32_t mainLeft = 320 - mainW / 2, mainTop = 240 - mainH / 2;
        const int32_t left = 320 - screenW / 2, top = 240 - screenH / 2;
        Click(kFirstClickAt, mainLeft + kAlliesX, mainTop + kAlliesY);
        AwaitScreen(kFirstClickAt, kPauseAllies, [=, this] {
            Shown("ALLIES", screenW, screenH);
            Click(kStepMs, left + kOkX, top + kOkY);
            AwaitScreen(kStepMs, kPauseMain, [=, this] {
                Click(kStepMs, mainLeft + kMessagesX, mainTop + kMessagesY);
                AwaitScreen(kStepMs, kPauseMessages, [=, this] {
                    Shown("MESSAGES", screenW, screenH);
                    Click(kStepMs, left + kOkX, top + kOkY);
                    AwaitScreen(kStepMs, kPauseMain, [] { Say("SCREENS"); });
                });
            });
        });
    }

private:
    // From `after` ms on, looks until the screen has stood kScreenStandsMs and a whole frame has shown
    // it, then goes on with `then`.
    void AwaitScreen(uint32_t after, int32_t screen, std::function<void()> then) {
        h->At(after, [this, screen, then] {
            m_seenAtMs = h->m_clock.NowMs();
            m_seenFrames = h->FramesOffered();
            LookFor(screen, then);
        });
    }
    void LookFor(int32_t screen, std::function<void()> then) {
        if (gPauseScreen != screen) {
            m_seenAtMs = h->m_clock.NowMs();
            m_seenFrames = h->FramesOffered();
        } else if (h->m_clock.NowMs() - m_seenAtMs >= kScreenStandsMs &&
                   h->FramesOffered() >= m_seenFrames + 2) {
            then();
            return;
        }
        h->At(kLookAgainMs, [this, screen, then] { LookFor(screen, then); });
    }
    void Click(uint32_t at, int32_t x, int32_t y) {
        h->MouseAt(at, plat::WM_MOUSEMOVE, x + kIntoButtonX, y + kIntoButtonY);
        h->MouseAt(at + 40, plat::WM_LBUTTONDOWN, x + kIntoButtonX, y + kIntoButtonY, plat::MK_LBUTTON);
        h->MouseAt(at + 80, plat::WM_LBUTTONUP, x + kIntoButtonX, y + kIntoButtonY);
    }
    void Shown(const char* what, int32_t width, int32_t height) {
        Say(std::string(what) + " " + std::to_string(CentredRegionHash(width, height)) + " screen " +
            std::to_string(gPauseScreen));
        DumpCardBuffer(plat::FrameBuffer::Front, std::string(what) + "-" + m_orders.role);
    }

    bool m_screensAsked = false;
    uint32_t m_seenAtMs = 0;
    uint64_t m_seenFrames = 0;
};

// The reviewed pictures (looked at as dumped before they were kept), alike on both machines: the allies
// screen, a row for the other player and two empty ones, no alliance checked; and the messages screen,
// the other player's row checked (messages go to everyone at first). The pointer rests where the main
// screen's button was clicked.
constexpr uint64_t kAlliesReviewed = 18395920829372908783ull, kMessagesReviewed = 10094643577511932873ull;

constexpr int32_t kSpeed = 4;
constexpr int32_t kPauseTick = 200;
constexpr int32_t kNoLastTick = 1000000; // the game stands paused long before
constexpr const char* kRoles[] = {"host", "J1"};
constexpr const char* kKeys = "key-down:UP@100,key-up:UP@600"; // a short drive before the menu
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kToTheScreens{240};

} // namespace

struct PauseScreensMachineRun : PauseScreensMachine {};

TEST_F(PauseScreensMachineRun, ChildRun) {
    if (!nettest::MachineOrders::Read(&m_orders)) GTEST_SKIP() << "runs only as one of the machines";
    m_pauseHeldMs = UINT32_MAX; // the pause lasts until the test ends
    RunMachine();
}

TEST(PauseScreensOverASession, EachMachineShowsItsAlliesAndMessagesScreensWhilePaused) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !fs::exists(fs::path(fixtures) / "grids" / "sahara.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const fs::path root = nettest::FourSlotSampleData("pausescreens");
    ASSERT_FALSE(root.empty()) << "the sample level's grid no longer reads as expected";
    const int port = 23000 + static_cast<int>(getpid() % 20000);
    const int64_t epoch = nettest::SteadyMs();
    auto settings = [&](int32_t i) {
        const bool host = i == 0;
        const std::string lobby = host ? "create:Pause" : "join:127.0.0.1:" + std::to_string(port);
        return std::vector<std::string>{"HALVOREN_LOCKSTEP_ROLE=" + std::string(kRoles[i]),
                                        "HALVOREN_LOCKSTEP_ROOT=" + root.string(),
                                        "HALVOREN_LOCKSTEP_EPOCH=" + std::to_string(epoch),
                                        "HALVOREN_LOCKSTEP_SPEED=" + std::to_string(kSpeed),
                                        "HALVOREN_LOCKSTEP_TICKS=" + std::to_string(kNoLastTick),
                                        "HALVOREN_LOCKSTEP_PAUSE=" + std::to_string(host ? kPauseTick : 0),
                                        "HALVOREN_LOCKSTEP_KEYS=" + std::string(kKeys),
                                        "HALVOREN_LOCKSTEP_PLAYERS=2",
                                        "HALVOREN_LOBBY=" + lobby,
                                        "HALVOREN_NET_PORT=" + std::to_string(host ? port : 0),
                                        "HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port)};
    };
    auto has = [](const std::string& output, const std::string& prefix) {
        return !LinesWith(output, prefix).empty();
    };
    nettest::ProcessGroup group;
    const auto hostHolds = [&](int32_t players) {
        const std::vector<std::string> lines = LinesWith(group[0].output, "PLAYERS ");
        return !lines.empty() && std::atoi(lines.back().c_str() + 8) >= players;
    };
    const std::string child = "PauseScreensMachineRun.ChildRun";
    group.Start(settings(0), child);
    group.Watch(kStartLimit, [&] { return hostHolds(1); });
    bool allIn = hostHolds(1);
    if (allIn) {
        // A joiner the host did not answer in time (a loaded machine) tries again.
        group.Start(settings(1), child);
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < end && !hostHolds(2)) {
            const auto refused = [&] { return has(group[1].output, "BOX Could not connect"); };
            group.Watch(std::chrono::seconds(1), [&] { return hostHolds(2) || refused(); });
            if (!hostHolds(2) && (refused() || group[1].ended)) group.Restart(1, settings(1), child);
        }
        allIn = hostHolds(2);
    }
    const auto bothShown = [&] { return has(group[0].output, "SCREENS") && has(group[1].output, "SCREENS"); };
    if (allIn) group.Watch(kToTheScreens, bothShown);
    std::ofstream(root / "stop") << "stop\n";
    group.Watch(std::chrono::seconds(20));
    const std::string outputs = "--- host\n" + group[0].output + "--- J1\n" + group[1].output;
    fs::remove_all(root);
    ASSERT_TRUE(allIn) << "the joiner never came in\n" << outputs;
    ASSERT_TRUE(bothShown()) << outputs;
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(kRoles[i]);
        const std::string& out = group[i].output;
        // The game stood paused on both machines at the host's tick.
        EXPECT_EQ(LinesWith(out, "PAUSED ").size(), 1u) << out;
        EXPECT_TRUE(LinesWith(out, "RESUMED ").empty()) << out;
        const std::vector<std::string> allies = LinesWith(out, "ALLIES "),
                                       messages = LinesWith(out, "MESSAGES ");
        ASSERT_EQ(allies.size(), 1u) << out;
        ASSERT_EQ(messages.size(), 1u) << out;
        EXPECT_EQ(allies[0],
                  "ALLIES " + std::to_string(kAlliesReviewed) + " screen " + std::to_string(kPauseAllies))
            << out;
        EXPECT_EQ(messages[0], "MESSAGES " + std::to_string(kMessagesReviewed) + " screen " +
                                   std::to_string(kPauseMessages))
            << out;
    }
}
