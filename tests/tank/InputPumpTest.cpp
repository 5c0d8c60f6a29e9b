/*
 * Tests the way from the devices to the game: a test changes the headless keyboard, mouse or
 * stick, lets PumpDirectInput or InitDirectInput run, and looks at the Wraith's commands and
 * latched controls, the game mode, the window's messages or the stick's globals. The fixture adds
 * the settings and the input devices to the driving mission of its base and takes them down in
 * reverse order.
 */
#include <algorithm>
#include <string>

#include "InputFixture.h"
#include "frame/DebugPrint.h"
#include "frame/EventDispatcher.h"
#include "frame/Settings.h"
#include "platform/input/InputDevices.h"
#include "platform/window/Window.h"
#include "tank/InputDevices.h"
#include "tank/MissionPort.h"

namespace {

class InputPumpTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The settings must exist before InitDirectInput, which goes by m_controlDevice when it
        // looks for a stick; 0 asks for none.
        gSettings = new Settings();
        gSettings->m_controlDevice = 0;
        ASSERT_EQ(InitDirectInput(plat::kGameWindow), 1);
    }
    void TearDown() override {
        // The devices go while the platform still runs, since the base TearDown stops it.
        ShutdownDirectInput();
        delete gSettings;
        gSettings = nullptr;
        InputTest::TearDown();
    }
    plat::InputDevices& Devices() { return plat::InputDevices::Get(); }
    // The window's posted messages of one kind, taken off the queue.
    std::vector<plat::Msg> Posted(uint32_t message) {
        std::vector<plat::Msg> out;
        plat::Msg m;
        // Messages of other kinds are taken off as well and lost, so a later call sees only what
        // was posted since.
        while (plat::GameWindow().Peek(m, true))
            if (m.message == message) out.push_back(m);
        return out;
    }
};

// The remapping screen's key list: receiver 200, keys as message 1006.
class RemapList : public ScreenObject {
public:
    RemapList() : ScreenObject(200) {}
    int32_t OnKey(int32_t key) {
        m_keys.push_back(key);
        return 1;
    }
    std::vector<int32_t> m_keys;
};

// Reports an open pause menu while gPaused stays 0, so the two reasons to hold the mouse back are
// tested apart.
class PausedMission : public MissionPort {
public:
    int32_t PauseMenuShown() override { return 1; }
};

} // namespace

// The power-screen key changes the mode; a click handled before it fires, one after it does not.
TEST_F(InputPumpTest, RecordsOfBothDevicesAreHandledInTheOrderTheyHappened) {
    const uint8_t powerKey = static_cast<uint8_t>(gActionKeys[kActionPowerTriangle]);
    for (bool clickFirst : {true, false}) {
        ClearQueues();
        // The round before left the mode at kModePowerEntering, where a click does not fire.
        gGameMode = kModeDriving;
        if (clickFirst) Devices().MouseButton(0, true);
        Devices().KeyChanged(powerKey, true);
        if (!clickFirst) Devices().MouseButton(0, true);
        EXPECT_TRUE(gInputEvents[kDeviceMouse]->IsSet());
        EXPECT_TRUE(gInputEvents[kDeviceKeyboard]->IsSet());
        // Both records wait before the pump runs. Emptying the mouse first each time would fire in
        // the second round, and the keyboard first would lose the shot in the first.
        PumpDirectInput(plat::kGameWindow);
        EXPECT_EQ(gGameMode, kModePowerEntering);
        std::vector<int32_t> codes = WraithCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kWraithFire1On), clickFirst ? 1 : 0) << clickFirst;
    }
}

TEST_F(InputPumpTest, NothingCountsBeforeTheFirstFrameExceptOnTheRemappingScreen) {
    RemapList list;
    gDispatcher = new EventDispatcher;
    gDispatcher->AddHandler(&list, 1006, static_cast<MessageMethod>(&RemapList::OnKey));
    const uint8_t forward = static_cast<uint8_t>(gActionKeys[kActionForward]);
    // Driving needs both conditions: a press at tick 5 without a frame is dropped, as is one at
    // tick 1 with a frame, while tick 2 with a frame is enough. The remapping screen needs
    // neither.
    struct Case {
        int32_t frameDrawn, tick, mode;
        bool handled;
    } cases[] = {{0, 5, kModeDriving, false},
                 {1, 1, kModeDriving, false},
                 {1, 2, kModeDriving, true},
                 {0, 0, kModeKeyRemap, true}};
    for (const Case& c : cases) {
        list.m_keys.clear();
        gFrameDrawn = c.frameDrawn;
        gCurrentTick = c.tick;
        gGameMode = c.mode;
        Devices().KeyChanged(forward, true);
        PumpDirectInput(plat::kGameWindow);
        // The same key shows up in different places: as an entry in the list while remapping, as
        // bit 0x1 of m_latched while driving.
        const bool handled = c.mode == kModeKeyRemap ? list.m_keys == std::vector<int32_t>{forward}
                                                     : m_wraith->m_latched == 0x1;
        EXPECT_EQ(handled, c.handled) << c.tick;
        // What was dropped stays dropped.
        gFrameDrawn = 1;
        gCurrentTick = 5;
        gGameMode = kModeDriving;
        // Clears the latch of a press that was accepted, so the second pump could set it again
        // only from a record the first had left behind.
        m_wraith->ReleaseAll();
        PumpDirectInput(plat::kGameWindow);
        EXPECT_EQ(m_wraith->m_latched, 0u);
    }

    // The remapping screen takes every key press but Space, and no release.
    list.m_keys.clear();
    gGameMode = kModeKeyRemap;
    for (uint32_t key : {kScanSpace, kScanEscape, 200u}) {
        Key(key);
        Key(key, false);
    }
    // Of six records two arrive: the presses of Escape, code 1, and of key 200.
    EXPECT_EQ(list.m_keys, (std::vector<int32_t>{1, 200}));
    gGameMode = kModeDriving;
    // The handler points at the local list, so the dispatcher must go before the test returns.
    delete gDispatcher;
    gDispatcher = nullptr;
}

TEST_F(InputPumpTest, LostInputIsAskedForAgainAndItsRecordsAreDropped) {
    Devices().KeyChanged(static_cast<uint8_t>(gActionKeys[kActionForward]), true);
    Devices().InputLost(plat::InputDevice::Keyboard);
    Devices().InputLost(plat::InputDevice::Mouse);
    PumpDirectInput(plat::kGameWindow);
    EXPECT_EQ(m_wraith->m_latched, 0u);
    std::vector<plat::Msg> asked = Posted(plat::WM_INPUTLOST);
    ASSERT_EQ(asked.size(), 2u);
    // The mouse is asked for first although the keyboard was lost first: the requests do not
    // follow the order of the losses.
    EXPECT_EQ(asked[0].wParam, static_cast<uintptr_t>(kDeviceMouse));
    EXPECT_EQ(asked[1].wParam, static_cast<uintptr_t>(kDeviceKeyboard));

    // The window's answer acquires the device again; leaving the game lets everything go.
    AcquireInputDevice(kDeviceKeyboard);
    Devices().KeyChanged(static_cast<uint8_t>(gActionKeys[kActionForward]), true);
    PumpDirectInput(plat::kGameWindow);
    // The press that was dropped above now latches, so it was the loss that stopped it, not the
    // key or the mode.
    EXPECT_EQ(m_wraith->m_latched, 0x1u);
    UnacquireInputDevices();
    EXPECT_FALSE(Devices().IsAcquired(plat::InputDevice::Keyboard));
    EXPECT_FALSE(Devices().IsAcquired(plat::InputDevice::Mouse));
    AcquireInputDevice(kDeviceMouse);
    AcquireInputDevice(kDeviceKeyboard);
    AcquireInputDevice(kDeviceJoystick); // none present: nothing to do
    EXPECT_TRUE(Devices().IsAcquired(plat::InputDevice::Mouse));
    EXPECT_FALSE(Devices().IsAcquired(plat::InputDevice::Joystick));
}

TEST_F(InputPumpTest, TheMouseWaitsWhileTheGameIsPausedButTheKeysDoNot) {
    PausedMission menu;
    SetMissionPort(&menu);
    Devices().MouseButton(0, true);
    PumpDirectInput(plat::kGameWindow);
    // A click handled in driving mode would queue kWraithFire1On, so an empty queue shows it was
    // not handled.
    EXPECT_TRUE(WraithCodes().empty());
    // From here gPaused alone holds the mouse back. The port must also not outlive the local menu.
    SetMissionPort(nullptr);
    gPaused = 1;
    Devices().MouseButton(0, true);
    Devices().KeyChanged(static_cast<uint8_t>(gActionKeys[kActionPause]), true);
    PumpDirectInput(plat::kGameWindow);
    EXPECT_TRUE(WraithCodes().empty());
    gPaused = 0;
}

TEST_F(InputPumpTest, AStickIsFoundOnlyWhenTheSettingsAskForOne) {
    SetDebugLog(true); // what was found is written to the developer's log
    plat::JoystickState resting;
    resting.sliders[0] = 40;
    resting.sliders[1] = -12;
    plat::Headless()->JoystickAt(0, resting);
    plat::Headless()->Pump(plat::GameWindow());
    // The stick is attached in all three rows; option 0 leaves it unused with gStickMode 2, option
    // 1 gives mode 1 and option 2 mode 0.
    struct Case {
        int32_t option, present, stickMode;
    } cases[] = {{0, 0, 2}, {1, 1, 1}, {2, 1, 0}};
    for (const Case& c : cases) {
        plat::Headless()->m_debugTexts.clear();
        gSettings->m_controlDevice = c.option;
        // Called again without a shutdown in between; the result is 1 with or without a stick, so
        // gJoystickPresent has to be checked.
        ASSERT_EQ(InitDirectInput(plat::kGameWindow), 1);
        EXPECT_EQ(gJoystickPresent, c.present) << c.option;
        EXPECT_EQ(gStickMode, c.stickMode) << c.option;
        if (!c.present) continue;
        // The slider positions found at detection are kept as the stick's rest, here the 40 and
        // -12 set above.
        EXPECT_EQ(gStickRestingSliders[0], 40);
        EXPECT_EQ(gStickRestingSliders[1], -12);
        ASSERT_FALSE(plat::Headless()->m_debugTexts.empty());
        EXPECT_EQ(plat::Headless()->m_debugTexts.back(), "Headless stick was detected...\n");
    }
    // The settings still hold option 2 from the last row, so now the absent device, not the
    // option, gives 0.
    plat::Headless()->m_joystick.m_present = false;
    ASSERT_EQ(InitDirectInput(plat::kGameWindow), 1);
    EXPECT_EQ(gJoystickPresent, 0);
    EXPECT_EQ(plat::Headless()->m_debugTexts.back(), "no joystick detected...\n");
    SetDebugLog(false);
}
