#include <vector>

#include "StateLeftBehind.h"
#include "app/ShellLoop.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frontend/PauseScreens.h"
#include "mission/MissionLoop.h"
#include "objects/Explosion.h"
#include "render/FrameRender.h"
#include "tank/CameraSet.h"
#include "tank/OtherCameras.h"
#include "tank/VehicleCameras.h"
#include "tank/Wraith.h"
#include "world/CommandNode.h"
#include "world/ObjectKinds.h"
#include "world/WorldGrid.h"
#include "world/WorldTestBase.h"

using namespace scenario;

namespace {

class CountingWraith : public Wraith {
public:
    void AverageAxes(int32_t n) override {
        m_averages.push_back(n);
        Wraith::AverageAxes(n);
    }
    void ControlStep(int32_t tick) override { m_steps.push_back(tick); }
    void ExecuteCommand(CommandNode* r) override { m_codes.push_back(r->m_code); }
    std::vector<int32_t> m_averages, m_steps, m_codes;
};

std::vector<int32_t> gTickLog;

class LoggingSide : public ScenarioSide<NativePlayer> {
public:
    using ScenarioSide::ScenarioSide;
    void HandleUniverseTick() override { gTickLog.push_back(gCurrentTick * 10 + m_side); }
};

class MissionLoopTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Clock().Set(5000);
        gMissionStartTime = 5000;
        auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
        m_wraith.m_hitPoints = 100;
        local->m_wraith = local->m_vehicle = &m_wraith;
        gTickLog.clear();
    }
    // The options a test sets (the view's size, and with it the HUD's inset) go back as they were.
    void TearDown() override {
        m_leftBehind.PutBack();
        WorldTest::TearDown();
    }
    StateLeftBehind m_leftBehind;
    CountingWraith m_wraith;
};

} // namespace

TEST_F(MissionLoopTest, FrameCatchesUpInWholeTicksAndStepsControlsPerTick) {
    Clock().Advance(100); // a stalled frame: three whole ticks
    FrameCallback();
    EXPECT_EQ(gCurrentTick, 3);
    EXPECT_EQ(gFrameTick, 3);
    EXPECT_EQ(m_wraith.m_averages, std::vector<int32_t>{3});
    EXPECT_EQ(m_wraith.m_steps, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(gFrameDrawn, 1);

    gFrameDrawn = 0;
    Clock().Advance(20); // 120 ms: still tick 3
    FrameCallback();
    EXPECT_EQ(gCurrentTick, 3);
    EXPECT_EQ(gFrameTick, 3);
    EXPECT_EQ(m_wraith.m_steps.size(), 3u);
    EXPECT_EQ(gFrameDrawn, 1); // drawn all the same

    Clock().Advance(1000u * 32u); // a long stall runs every tick in between
    FrameCallback();
    EXPECT_EQ(gCurrentTick, 1003);
}

TEST_F(MissionLoopTest, SidesRunHighestFirstOnceEachTick) {
    delete gPlayerTable[5];
    gPlayerTable[5] = new LoggingSide(5);
    gPlayerTable[5]->SetActive();
    // Rebuild the side list as mission set-up does: each active side pushed to the front.
    gPlayerList = nullptr;
    for (Player* side : gPlayerTable) {
        side->m_next = gPlayerList;
        gPlayerList = side;
    }
    RunTicksUntil(2);
    EXPECT_EQ(gTickLog, (std::vector<int32_t>{5, 15}));
    EXPECT_EQ(gPlayerList, gPlayerTable[5]);
    RunTicksUntil(1); // never backwards
    EXPECT_EQ(gCurrentTick, 2);
}

TEST_F(MissionLoopTest, PauseStopsTheClockAndResumeKeepsTheTick) {
    Clock().Advance(64);
    FrameCallback();
    EXPECT_EQ(gCurrentTick, 2);
    Clock().Advance(40);
    const int32_t pausedAt = WallClockTick();
    PauseGame(); // the pause is recorded as it is made, not at the next frame
    EXPECT_EQ(gPaused, 1);
    EXPECT_NE(gPauseScreen, 0);
    Clock().Advance(10000);
    FrameCallback();
    EXPECT_EQ(gCurrentTick, 2);
    EXPECT_EQ(TicksSince(), 10000u);
    ResumeGame(0);
    EXPECT_EQ(gPaused, 0);
    EXPECT_EQ(gPauseScreen, 0);
    EXPECT_EQ(WallClockTick(), pausedAt);
    FrameCallback();
    EXPECT_EQ(gCurrentTick, pausedAt);
    // The pause queued command 18 for the local tank, stamped with the tick it was issued at: the
    // tank carried it out when the simulation reached that tick.
    Clock().Advance(32);
    FrameCallback();
    EXPECT_EQ(m_wraith.m_queueHead, nullptr);
    EXPECT_EQ(m_wraith.m_codes, std::vector<int32_t>{18});

    ResumeGame(0); // not paused: nothing changes
    EXPECT_EQ(WallClockTick(), pausedAt + 1);
}

TEST_F(MissionLoopTest, NetworkResumeWaitsOutTheDuration) {
    gNetworkGame = 1;
    NetSession session;
    gNetSession = &session;
    PauseGame();
    Clock().Advance(40);
    FrameCallback();
    const uint32_t start = gMissionStartTime;
    ResumeGame(400);
    EXPECT_EQ(gMissionStartTime, start + 400);
    EXPECT_GE(Clock().NowMs() - start, 400u);
    gNetSession = nullptr;
    gNetworkGame = 0;
}

TEST_F(MissionLoopTest, NetworkGameRunsOnlyToTheAllowedTick) {
    class HeldBack : public NetSession {
    public:
        int32_t AllowedTick(int32_t) override { return m_allowed; }
        int32_t m_allowed = 0;
    } session;
    gNetworkGame = 1;
    gNetSession = &session;
    gTickAdvanceSmoothed = 3.0f;
    RunTicksUntil(10); // allowed tick 0 is not above tick 0
    EXPECT_EQ(gCurrentTick, 0);
    EXPECT_EQ(gTickAdvanceSmoothed, 3.0f);
    EXPECT_EQ(gTickLagSmoothed, 0.0f);
    session.m_allowed = 4;
    RunTicksUntil(10);
    EXPECT_EQ(gCurrentTick, 4);
    EXPECT_FLOAT_EQ(gTickAdvanceSmoothed, (3.0f * 9.0f + 10.0f * 2.0f) * 0.1f);
    EXPECT_FLOAT_EQ(gTickLagSmoothed, 6.0f * 0.1f);
    gNetSession = nullptr;
    gNetworkGame = 0;
}

TEST_F(MissionLoopTest, LoopEndsOnLeaveMessageOrQuit) {
    static int32_t frames;
    frames = 0;
    gFrameCallback = [] {
        if (++frames == 3) PostLeaveLoop();
    };
    gLeaveLoopPosted = 0;
    gAppActive = 1; // an inactive program waits for messages instead of drawing
    EXPECT_EQ(RunGameLoop(), 0u);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(PostLeaveLoop(), 1); // already posted: nothing more goes out
    EXPECT_FALSE(plat::GameWindow().HasPosted());

    gQuitRequested = 0;
    gFrameCallback = [] { plat::GameWindow().PostQuit(5); };
    EXPECT_EQ(RunGameLoop(), 5u);
    EXPECT_EQ(gQuitRequested, 1);
    gQuitRequested = 0;
    gAppActive = 0;
    gFrameCallback = nullptr;
}

TEST_F(MissionLoopTest, ViewTakesTheStoredScaleNotItsPercentage) {
    // 70 and 90 per cent do not survive the round trip through the stored float: read back as
    // percentages they give 69 and 89.
    for (int32_t size : {70, 90, 100}) {
        SetGameOption(kOptionScreenSize, size);
        DrawFrame();
        const float s = gViewScale;
        EXPECT_EQ(gViewWindow.widthScale, 640.0f * s) << size;
        EXPECT_EQ(gViewWindow.left, 640.0f / 2 * (1 - s)) << size;
        EXPECT_EQ(gViewWindow.top, 480.0f / 2 * (1 - s)) << size;
    }
}

TEST_F(MissionLoopTest, PaletteTestTakesTheWholeScreenAndNumbersItsCellsWithShift) {
    plat::GameWindowQueue& window = plat::GameWindow();
    window.SetKeyDown(plat::VK_PRIOR, true);
    window.SetKeyDown(plat::VK_NEXT, true);
    SetTextWindow(10, 10, 20, 20);
    gTextCursorX = gTextCursorY = 0;
    DrawFrame();
    EXPECT_EQ(gTextWindowLeft, 0);
    EXPECT_EQ(gTextWindowTop, 0);
    EXPECT_EQ(gTextWindowRight, 640);
    EXPECT_EQ(gTextWindowBottom, 480);
    EXPECT_EQ(gTextCursorY, 0); // no numbers without Shift

    // With Shift every cell is numbered; the last number, cell 255's, starts at the middle of
    // column 15 (15 x 40 + 20 - 5) on row 15 (15 x 30 + 4).
    window.SetKeyDown(plat::VK_SHIFT, true);
    DrawFrame();
    EXPECT_EQ(gTextCursorX, 615);
    EXPECT_EQ(gTextCursorY, 454);
    for (int32_t vk : {plat::VK_PRIOR, plat::VK_NEXT, plat::VK_SHIFT}) window.SetKeyDown(vk, false);
}

TEST_F(MissionLoopTest, OnlyTheEyeAndTheAttachedViewHideTheirObjectsExplosions) {
    class CountingBlast : public Explosion {
    public:
        void Draw() override { ++m_draws; }
        int32_t m_draws = 0;
    };
    Mover tank;
    tank.m_kind = kKindAITank;
    tank.m_drawnPosition[0] = tank.m_drawnPosition[2] = 5000.0f;
    auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
    MountedView mounted(&m_wraith); // the gun camera sits in the local Wraith
    AttachedView attached;
    attached.SetObject(&tank);
    ObjectView behind(&tank);
    TargetView target(&tank);
    struct Case {
        CameraView* camera;
        BasicObject* owner;
        int32_t draws;
    } cases[] = {
        {&mounted, &m_wraith, 0},
        {&attached, &tank, 0},
        {&behind, &tank, 1},
        {&target, &tank, 1},
    };
    for (const Case& c : cases) {
        local->m_wraith = &m_wraith;
        m_wraith.m_position[0] = m_wraith.m_position[2] = 5000.0f;
        m_wraith.m_drawnPosition[0] = m_wraith.m_drawnPosition[2] = 5000.0f;
        BasicObject* owner = c.owner;
        CountingBlast blast;
        blast.m_kind = kKindExplosion;
        blast.m_flags = 0x400; // the second layer
        blast.m_position[0] = blast.m_position[2] = 5000.0f;
        blast.m_source = owner;
        Register(&blast);
        gCurrentCamera = c.camera;
        RenderWorld();
        gCurrentCamera = nullptr;
        Unregister(&blast);
        EXPECT_EQ(blast.m_draws, c.draws) << c.camera->m_kind;
    }
}
