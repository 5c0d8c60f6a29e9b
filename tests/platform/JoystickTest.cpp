/*
 * Scripted and virtual input is read back through two layers and must give the same joystick
 * units. One fixture runs the headless backend on a hand-moved clock, so script entries reach the
 * keyboard, mouse and joystick of InputDevices when their time comes. The other never starts the
 * platform: it sets raw values on an SDL virtual device and reads them through SdlJoystick. Both
 * work on state that outlives a test, the InputDevices singleton and SDL's subsystems, so each
 * fixture puts it back in TearDown.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyNames.h"
#include "platform/input/sdl/SdlJoystick.h"

using namespace plat;

namespace {

class HeadlessInputScript : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlatform(PlatformConfig{Backend::Headless, 1000, true, {}});
        h = Headless();
        h->m_idleStepMs = 0;
        InputDevices::Get().Reset();
    }
    void TearDown() override {
        InputDevices::Get().Reset();
        StopPlatform();
    }
    // The clock starts at 1000 and script times count from there: after RunTo(15) the clock stands
    // at 1015, and RunTo(40) advances it by 40 - 15 = 25. Targets must not go backwards, since the
    // unsigned subtraction would wrap to a huge step.
    void RunTo(uint32_t ms) {
        h->m_clock.Advance(ms - (h->m_clock.NowMs() - 1000));
        h->Pump(GameWindow());
    }
    // Reading takes the records out of the device, so a second call returns just what came since
    // the first. On entry n is the room in the array, on return the number of records filled in.
    std::vector<DeviceRecord> Read(InputDevice device) {
        DeviceRecord records[64];
        uint32_t n = 64;
        EXPECT_EQ(InputDevices::Get().Read(device, records, &n), ReadResult::Ok);
        return {records, records + n};
    }
    HeadlessHarness* h = nullptr;
};

} // namespace

TEST_F(HeadlessInputScript, EntriesReachTheDevicesAtTheirMillisecond) {
    // The entries are not in time order: the key's release at 20 stands before the mouse's move at
    // 15. The clock decides when each arrives, not its place in the text.
    ASSERT_TRUE(h->AddScript("key-down:UP@10,key-up:200@20,mouse-move:3:4@15,mouse-down:1@15,"
                             "key-down:num ent@30,joystick:x=-10000:u=512:v=-256:hat=9000:buttons=0+31@40,"
                             "lost:mouse@50"));
    InputDevices& in = InputDevices::Get();
    in.Acquire(InputDevice::Keyboard);
    in.Acquire(InputDevice::Mouse);
    JoystickInfo info;
    ASSERT_TRUE(in.OpenJoystick(&info)); // a script with a joystick state has a joystick
    EXPECT_EQ(info.caps,
              kJoystickHasZ | kJoystickHasRudder | kJoystickHasU | kJoystickHasV | kJoystickHasHat);
    ASSERT_TRUE(in.Acquire(InputDevice::Joystick));

    RunTo(15);
    std::vector<DeviceRecord> keys = Read(InputDevice::Keyboard);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].ofs, 200u);
    EXPECT_EQ(keys[0].data, 0x80u);
    std::vector<DeviceRecord> mouse = Read(InputDevice::Mouse);
    // The move makes two records, x and then y, and the button press a third.
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(static_cast<int32_t>(mouse[0].data), 3); // from the window's corner, where the pointer starts
    EXPECT_EQ(mouse[1].ofs, kMouseY);
    EXPECT_EQ(mouse[2].ofs, kMouseButton1);
    // Sequence numbers run across devices, so the key at 10 sorts before the mouse move at 15
    // although they are read from separate queues.
    EXPECT_GT(mouse[0].sequence, keys[0].sequence);

    RunTo(40);
    keys = Read(InputDevice::Keyboard);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].data, 0u);
    EXPECT_EQ(keys[1].ofs, 156u);
    JoystickState s;
    ASSERT_EQ(in.ReadJoystick(&s), ReadResult::Ok);
    // Fields the entry leaves out stay at rest (y is 0, the second hat centred); u and v land in
    // the two sliders.
    EXPECT_EQ(s.x, -10000);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.sliders[0], 512);
    EXPECT_EQ(s.sliders[1], -256);
    EXPECT_EQ(s.hats[0], 9000u);
    EXPECT_EQ(s.hats[1], kHatCentred);
    EXPECT_EQ(s.buttons[0], 0x80);
    EXPECT_EQ(s.buttons[1], 0);
    EXPECT_EQ(s.buttons[31], 0x80);

    RunTo(50);
    DeviceRecord r[4];
    uint32_t n = 4;
    // A loss is told once: the first read says InputLost, later ones NotAcquired until the device
    // is acquired again. Losing the focus does the same to the joystick.
    EXPECT_EQ(in.Read(InputDevice::Mouse, r, &n), ReadResult::InputLost);
    EXPECT_EQ(in.Read(InputDevice::Mouse, r, &n), ReadResult::NotAcquired);
    in.FocusLost();
    EXPECT_EQ(in.ReadJoystick(&s), ReadResult::InputLost);
    EXPECT_EQ(in.ReadJoystick(&s), ReadResult::NotAcquired);
    EXPECT_TRUE(in.Acquire(InputDevice::Joystick));
    EXPECT_EQ(in.ReadJoystick(&s), ReadResult::Ok);
}

// The values lie just outside what is accepted, such as x=10001, button 32 or a hat at the full
// circle of 36000. The last script opens with a valid close entry, which must not be queued
// either: a script is added whole or not at all.
TEST_F(HeadlessInputScript, BadEntriesAddNothing) {
    for (const char* script :
         {"key-down:NOPE@5", "key-down:0@5", "key-down:256@5", "key-up@5", "mouse-down:2@5", "mouse-move:1@5",
          "joystick:x=10001@5", "joystick:v=300@5", "joystick:hat=36000@5", "joystick:buttons=32@5",
          "joystick:w=1@5", "lost:disk@5", "close@5,key-down:UP@x"}) {
        EXPECT_FALSE(h->AddScript(script)) << script;
        EXPECT_EQ(h->PendingEvents(), 0u) << script;
    }
    EXPECT_FALSE(InputDevices::Get().OpenJoystick(nullptr)); // no script named one
    EXPECT_EQ(KeyCodeOfName("space"), 57);
    EXPECT_EQ(KeyCodeOfName("PG DN"), 209);
    EXPECT_EQ(KeyCodeOfName("UNUSED"), -1);
}

namespace {

// SDL's own virtual devices stand in for a stick and a pad plugged into the machine.
class SdlVirtualStick : public ::testing::Test {
protected:
    // Starting SDL's game controller subsystem starts its joystick subsystem too, so this serves
    // the plain stick as well as the pad.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    // Handles are closed before the device is detached, and everything before the subsystem quits.
    // The checks let this run after a test that failed before Attach or has already called Detach.
    void TearDown() override {
        m_source.Close();
        if (m_handle) SDL_JoystickClose(m_handle);
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The test needs a handle of its own because SDL's virtual setters take an opened joystick. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void Attach(SDL_JoystickType type, int axes, int buttons, int hats) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = static_cast<Uint16>(type);
        d.naxes = static_cast<Uint16>(axes);
        d.nbuttons = static_cast<Uint16>(buttons);
        d.nhats = static_cast<Uint16>(hats);
        m_index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_handle = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_handle, nullptr);
    }
    // Clearing the handle and index keeps TearDown from closing the stick twice and lets Attach
    // run again.
    void Detach() {
        SDL_JoystickClose(m_handle);
        m_handle = nullptr;
        SDL_JoystickDetachVirtual(m_index);
        m_index = -1;
    }
    sdl::SdlJoystick m_source;
    SDL_Joystick* m_handle = nullptr;
    int m_index = -1;
};

} // namespace

TEST_F(SdlVirtualStick, APlainStickReadsInTheGamesUnitsAndUnpluggingLosesIt) {
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 10, 1);
    JoystickInfo info;
    ASSERT_TRUE(m_source.Open(&info));
    EXPECT_EQ(info.caps,
              kJoystickHasZ | kJoystickHasRudder | kJoystickHasU | kJoystickHasV | kJoystickHasHat);
    EXPECT_EQ(info.hats, 1);
    EXPECT_EQ(info.buttons, 10);

    // Full deflection is 10000 on the main axes, so 16384 gives 16384 * 10000 / 32767 = 5000. The
    // sliders have scales of their own: 512 for the first, 256 for the second.
    const Sint16 raw[6] = {32767, -32768, 16384, -16384, 32767, -32767};
    for (int i = 0; i < 6; ++i) SDL_JoystickSetVirtualAxis(m_handle, i, raw[i]);
    SDL_JoystickSetVirtualHat(m_handle, 0, SDL_HAT_LEFTUP);
    SDL_JoystickSetVirtualButton(m_handle, 9, 1);
    JoystickState s;
    // SDL applies virtual values at its next joystick update; the test asks for none, so Read has
    // to bring it about.
    ASSERT_TRUE(m_source.Read(&s));
    EXPECT_EQ(s.x, 10000);
    EXPECT_EQ(s.y, -10000);
    EXPECT_EQ(s.z, 5000);
    EXPECT_EQ(s.rz, -5000); // the fourth axis is the rudder
    EXPECT_EQ(s.sliders[0], 512);
    EXPECT_EQ(s.sliders[1], -256);
    // Hats are in hundredths of a degree clockwise from up: up and left is 315 degrees, 31500.
    EXPECT_EQ(s.hats[0], 31500u);
    EXPECT_EQ(s.buttons[9], 0x80);
    EXPECT_EQ(s.buttons[8], 0);

    SDL_JoystickSetVirtualHat(m_handle, 0, SDL_HAT_CENTERED);
    ASSERT_TRUE(m_source.Read(&s));
    EXPECT_EQ(s.hats[0], kHatCentred);

    Detach();
    EXPECT_FALSE(m_source.Read(&s));
    EXPECT_FALSE(m_source.Reopen());
    // The stick that comes back has fewer axes and no hat, and Reopen takes it all the same.
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
    EXPECT_TRUE(m_source.Reopen()); // plugged in again
    EXPECT_TRUE(m_source.Read(&s));
}

TEST_F(SdlVirtualStick, APadWithAMappingReadsAsAStickWithSlidersAndAHat) {
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_TRUE(SDL_IsGameController(m_index));
    JoystickInfo info;
    ASSERT_TRUE(m_source.Open(&info));
    // Unlike the plain stick, a pad reports no rudder: its right stick drives the sliders and a
    // trigger drives z.
    EXPECT_EQ(info.caps, kJoystickHasZ | kJoystickHasU | kJoystickHasV | kJoystickHasHat);

    // The virtual pad's own mapping: a, b, x, y, back, guide, start, the sticks' buttons, the
    // shoulders, then the cross; axes left x and y, right x and y, the triggers.
    SDL_JoystickSetVirtualAxis(m_handle, 0, -32767);
    SDL_JoystickSetVirtualAxis(m_handle, 2, 16384);
    SDL_JoystickSetVirtualAxis(m_handle, 5, 32767); // right trigger
    SDL_JoystickSetVirtualButton(m_handle, 1, 1);   // b
    SDL_JoystickSetVirtualButton(m_handle, 9, 1);   // left shoulder
    SDL_JoystickSetVirtualButton(m_handle, 11, 1);  // up
    SDL_JoystickSetVirtualButton(m_handle, 14, 1);  // right
    JoystickState s;
    ASSERT_TRUE(m_source.Read(&s));
    EXPECT_EQ(s.x, -10000);
    // Half deflection of the right stick sideways is half of the first slider's 512.
    EXPECT_EQ(s.sliders[0], 256);
    EXPECT_EQ(s.z, 10000);
    // The cross is made of separate buttons, yet reads as a hat: up and right together are 45
    // degrees.
    EXPECT_EQ(s.hats[0], 4500u);
    EXPECT_EQ(s.buttons[1], 0x80);
    EXPECT_EQ(s.buttons[4], 0x80); // shoulders after a, b, x, y
    EXPECT_EQ(s.buttons[0], 0);
}
