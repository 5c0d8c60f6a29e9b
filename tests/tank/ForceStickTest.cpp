/*
 * Checks the search for a force-feedback stick, the loading of its kit and the passing on of
 * effect requests. In the fixture tests a test library stands in for the kit and logs its calls,
 * and the clock writes its sleeps into the same log, so one string shows calls and waits in order.
 * The kit pointers, the bound flag and the effect requests are global, so they are reset around
 * each test. The last test runs the shipped kit against a virtual SDL joystick instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock/Clock.h"
#include "tank/IForceKit.h"

namespace {

std::string Bin() {
    const char* bin = std::getenv("HALVOREN_BIN");
    return bin ? bin : ".";
}

// The test kit's own controls, found in the loaded library.
struct TestKit {
    void (*Reset)(int32_t port, int32_t enableFailures, int32_t positionFailures, int32_t startFailures,
                  int32_t clearFailures);
    void (*Note)(const char*);
    const char* (*Log)();
    void (*ClearLog)();
};

// A clock whose sleeps pass at once and go into the kit's log, so the log shows calls and waits in order.
class LoggingClock : public plat::Clock {
public:
    // Null until the fixture has found the kit's function; until then a sleep only advances the
    // time.
    void (*note)(const char*) = nullptr;
    uint32_t now = 0;
    uint32_t NowMs() override { return now; }
    void Sleep(uint32_t ms) override {
        now += ms;
        if (note) note(("Sleep(" + std::to_string(ms) + ")").c_str());
    }
};

class ForceStickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStickEffects();
        gIForceBound = 0;
        const std::string path = Bin() + "/iforce_test.so";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "test kit not built";
        ASSERT_EQ(LoadIForceKitFrom(path), 1);
        // RTLD_NOLOAD gives a handle to the copy already loaded, so these controls act on the same
        // state as the kit under test. The dlclose below drops only this extra reference; the
        // pointers last until the kit itself is freed.
        void* self = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(self, nullptr);
        m_kit.Reset = reinterpret_cast<decltype(m_kit.Reset)>(dlsym(self, "TestKitReset"));
        m_kit.Note = reinterpret_cast<decltype(m_kit.Note)>(dlsym(self, "TestKitNote"));
        m_kit.Log = reinterpret_cast<decltype(m_kit.Log)>(dlsym(self, "TestKitLog"));
        m_kit.ClearLog = reinterpret_cast<decltype(m_kit.ClearLog)>(dlsym(self, "TestKitClearLog"));
        dlclose(self);
        m_clock.note = m_kit.Note;
        plat::SetClock(&m_clock);
    }
    void TearDown() override {
        // The clock is a member of the fixture, so the global pointer to it must go before the
        // fixture does.
        plat::SetClock(nullptr);
        FreeIForceKit();
        gIForceBound = 0;
        ResetStickEffects();
    }
    std::string Log() const { return m_kit.Log(); }
    // A kit with a stick on port 1, bound as the start-up binds it.
    void Bind(int32_t startFailures = 0, int32_t clearFailures = 0) {
        m_kit.Reset(1, 0, 0, startFailures, clearFailures);
        ASSERT_EQ(DetectIForceStick(), 1);
        gIForceBound = 1;
        // Drops the calls and sleeps of the search, so a test's log starts with its own effects.
        m_kit.ClearLog();
    }
    TestKit m_kit{};
    LoggingClock m_clock;
};

} // namespace

TEST_F(ForceStickTest, TheStickIsLookedForPortByPort) {
    struct Case {
        // Port 0 puts the stick on no port, so all four are tried and closed. With two enable
        // failures, EnableForces is called three times, with 50 ms after each refusal.
        int32_t port, enableFailures;
        int32_t found;
        const char* log;
    } cases[] = {
        {3, 0, 1,
         "InitStick(1);Sleep(100);CloseStick(1);InitStick(2);Sleep(100);CloseStick(2);InitStick(3);"
         "EnableForces;Sleep(200);EnablePositionReporting(10)"},
        {1, 2, 1,
         "InitStick(1);EnableForces;Sleep(50);EnableForces;Sleep(50);EnableForces;Sleep(200);"
         "EnablePositionReporting(10)"},
        {0, 0, 0,
         "InitStick(1);Sleep(100);CloseStick(1);InitStick(2);Sleep(100);CloseStick(2);InitStick(3);"
         "Sleep(100);CloseStick(3);InitStick(4);Sleep(100);CloseStick(4)"},
    };
    for (const Case& c : cases) {
        // Each log is compared whole, so this reset must also empty it of the case before.
        m_kit.Reset(c.port, c.enableFailures, 0, 0, 0);
        EXPECT_EQ(DetectIForceStick(), c.found) << c.port;
        EXPECT_EQ(Log(), c.log) << c.port;
    }
}

TEST_F(ForceStickTest, ForcesThatNeverComeOnAreGivenUpAndTheStickClosed) {
    // Far more refusals than the search may sit through: at 50 ms a retry, the limit below allows
    // fewer than 100.
    m_kit.Reset(2, 1000, 0, 0, 0);
    EXPECT_EQ(DetectIForceStick(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("EnableForces;Sleep(50)"), std::string::npos);
    // The 13 is the length of "CloseStick(2)". Ending there also shows that ports 3 and 4 are not
    // tried once a stick has answered.
    EXPECT_EQ(log.substr(log.size() - 13), "CloseStick(2)");
    EXPECT_LT(m_clock.now, 5000u); // bounded, not forever
}

TEST_F(ForceStickTest, AMissingLibraryOrExportLeavesNoKit) {
    // Frees the kit loaded by SetUp, so the checks below can't pass or fail because of it.
    FreeIForceKit();
    EXPECT_EQ(LoadIForceKitFrom(Bin() + "/no-such-kit.so"), 0);
    EXPECT_EQ(LoadIForceKitFrom(Bin() + "/iforce_test_short.so"), 0);
    EXPECT_EQ(gIForceKit.InitStick, nullptr);
    EXPECT_EQ(DetectIForceStick(), 0);
}

TEST_F(ForceStickTest, RequestsWaitForAStickAndAJoltIsGivenOncePerRequest) {
    m_kit.Reset(1, 0, 0, 0, 0);
    StartStickJolt(400, 0, 50);
    UpdateStickEffects(); // not bound: kept, not acted on
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(StickEffectRequested(kEffectJolt));

    Bind();
    // The request kept from before binding is still waiting, so three equal requests meet the
    // first pass and give one jolt; the second pass finds none.
    StartStickJolt(400, 0, 50);
    StartStickJolt(400, 0, 50);
    UpdateStickEffects();
    UpdateStickEffects();
    EXPECT_EQ(Log(), "Jolt(400,0,50)");
    StartStickJolt(1, 2, 3);
    UpdateStickEffects();
    EXPECT_EQ(Log(), "Jolt(400,0,50);Jolt(1,2,3)");
}

TEST_F(ForceStickTest, ZeroResultsAreTriedAgainEveryPass) {
    Bind(/*startFailures=*/1, /*clearFailures=*/2);
    StartStickBuffeting(12);
    UpdateStickEffects(); // refused
    UpdateStickEffects(); // started
    EXPECT_TRUE(StickEffectRunning(kEffectBuffeting));
    StartStickBuffeting(30); // a new level starts again without a clear
    UpdateStickEffects();
    StopStickBuffeting();
    // Two clears are refused and the third is taken, so the fourth pass must add nothing to the
    // log.
    for (int i = 0; i < 4; ++i) UpdateStickEffects();
    EXPECT_EQ(Log(),
              "Buffeting(12);Buffeting(12);Buffeting(30);BuffetingClear;BuffetingClear;BuffetingClear");
    EXPECT_FALSE(StickEffectRunning(kEffectBuffeting));
}

TEST_F(ForceStickTest, EffectsRunInTheirOrderAndTheVectorForceTakesItsKind) {
    Bind();
    // Requested in the reverse of the order in which the pass is expected to start them.
    StartStickYSpring(7, 8, 9);
    StartStickXYVectorForce(5, 6);
    StartStickXVibration(1, 2, 3);
    StartStickButtonReflex(4, 0, 0, 0, 0);
    UpdateStickEffects();
    EXPECT_EQ(Log(), "ButtonReflexJolt(4);XVibration(1,2,3);XYVectorForce(5,6);YSpring(7,8,9)");
    m_kit.ClearLog();
    // The same 5 and 6 as before: the change of kind alone must send the force again, with no
    // clear in between.
    StartStickVectorForce(5, 6);
    StopStickButtonReflex();
    UpdateStickEffects();
    EXPECT_EQ(Log(), "ButtonReflexClear(4);VectorForce(5,6)");
}

// The shipped kit on a stick with rumble motors only: a virtual joystick whose rumble the test sees.
namespace {
int gRumbles = 0;
Uint16 gLastRumble = 0;
// Returning 0 tells SDL that the rumble succeeded.
int OnRumble(void*, Uint16 low, Uint16) {
    ++gRumbles;
    gLastRumble = low;
    return 0;
}
} // namespace

TEST(ShippedForceKit, DrivesARumbleOnlyStick) {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    const std::string path = Bin() + "/iforce.so";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "kit not built";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.Rumble = OnRumble;
    // The joystick must be attached before the kit looks for a stick, and it stays until the kit
    // has closed it.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    gRumbles = 0;

    ResetStickEffects();
    ASSERT_EQ(LoadIForceKitFrom(path), 1);
    EXPECT_EQ(DetectIForceStick(), 1);
    gIForceBound = 1;
    IForcePosition position{};
    EXPECT_EQ(gIForceKit.GetStickPosition(&position), 1);

    StartStickBuffeting(50);
    UpdateStickEffects();
    EXPECT_TRUE(StickEffectRunning(kEffectBuffeting));
    EXPECT_GE(gRumbles, 1);
    EXPECT_GT(gLastRumble, 0);
    StopStickBuffeting();
    UpdateStickEffects();
    EXPECT_FALSE(StickEffectRunning(kEffectBuffeting));
    EXPECT_EQ(gLastRumble, 0);

    // Closed through the kit's own pointer, so this has to come before the kit is freed.
    gIForceKit.CloseStick();
    gIForceBound = 0;
    FreeIForceKit();
    ResetStickEffects();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
#else
    GTEST_SKIP() << "this SDL2 has no virtual joysticks";
#endif
}
