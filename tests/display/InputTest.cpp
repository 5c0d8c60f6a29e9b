/*
 * Feeds made-up keyboard and mouse input to the platform layer and checks the buffered device
 * records, window messages and cursor positions that come out. Input enters as SDL events through
 * TranslateInput or through direct calls such as KeyChanged and MouseMoved. Both devices sit in
 * one shared InputDevices object, so the fixture resets it before and after each test. A device
 * has to be acquired before its input is recorded; Read then hands over the records, while window
 * messages are peeked from the GameWindow queue.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Platform.h"
#include "platform/input/InputDevices.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/input/sdl/SdlKeyCodes.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlWindowBackend.h"

using namespace plat;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlatform(PlatformConfig{Backend::Headless, 1000, true, {}});
        InputDevices::Get().Reset();
    }
    void TearDown() override {
        InputDevices::Get().Reset();
        StopPlatform();
    }
    // The other fields stay zero, key.state among them, so a press differs from a release only in
    // its type.
    static SDL_Event Key(SDL_Scancode scan, SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        e.key.keysym.sym = sym;
        return e;
    }
};

TEST_F(InputTest, ScanCodesOfTheKeyboard) {
    struct Case {
        SDL_Scancode scan;
        uint8_t dik;
    };
    // Several keys with a twin share its code plus 128: Return is 28 and keypad Enter 0x9C (156),
    // left Ctrl 29 and right Ctrl 157. The Mute key is expected to give 0.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},           {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},       {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54},      {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_SPACE, 0x39},     {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_5, 0x4C},      {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_UP, 0xC8},        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},  {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sdl::DikOfScancode(c.scan), c.dik) << SDL_GetScancodeName(c.scan);
}

TEST_F(InputTest, OneKeyGivesTheRecordTheWindowMessageAndTheCharacter) {
    InputDevices& in = InputDevices::Get();
    in.Acquire(InputDevice::Keyboard);
    sdl::SdlWindowBackend window;
    GameWindowQueue& q = GameWindow();

    const SDL_Event up = Key(SDL_SCANCODE_UP, SDLK_UP, true);
    sdl::TranslateInput(in, up);
    window.Translate(q, up);
    const SDL_Event enter = Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    sdl::TranslateInput(in, enter);
    window.Translate(q, enter);

    DeviceRecord records[8];
    // n carries the array's capacity in and the number of records out, so it needs the full
    // capacity again before another batch is read.
    uint32_t n = 8;
    ASSERT_EQ(in.Read(InputDevice::Keyboard, records, &n), ReadResult::Ok);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(records[0].ofs, 0xC8u);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].ofs, 28u);
    EXPECT_LT(records[0].sequence, records[1].sequence);

    Msg m;
    ASSERT_TRUE(q.Peek(m, true));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, 0x26u);         // the up arrow
    EXPECT_NE(m.lParam & (1 << 24), 0); // extended block
    ASSERT_TRUE(q.Peek(m, true));
    // The arrow key yields no WM_CHAR, so the second message is already Return's WM_KEYDOWN, with
    // its character following.
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.lParam & (1 << 24), 0);
    ASSERT_TRUE(q.Peek(m, true));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.wParam, 13u);
}

TEST_F(InputTest, BuffersCollectOnlyWhileAcquiredAndKeepTheOldestWhenFull) {
    InputDevices& in = InputDevices::Get();
    in.KeyChanged(0x1E, true);
    DeviceRecord records[64];
    uint32_t n = 64;
    EXPECT_EQ(in.Read(InputDevice::Keyboard, records, &n), ReadResult::NotAcquired);

    in.Acquire(InputDevice::Keyboard);
    in.Acquire(InputDevice::Mouse);
    // Codes run from 2 to 11 and even i are presses, so i = 10 presses code 2 again with no
    // release between; such repeats are recorded too. The first 32 of the 40 changes stay and the
    // last 8 are dropped.
    for (int i = 0; i < 40; ++i) in.KeyChanged(static_cast<uint8_t>(2 + (i % 10)), i % 2 == 0);
    in.MouseButton(0, true);
    in.KeyChanged(0x1E, true); // after the buffer filled: dropped
    n = 64;
    ASSERT_EQ(in.Read(InputDevice::Keyboard, records, &n), ReadResult::Ok);
    EXPECT_EQ(n, 32u);
    EXPECT_EQ(records[0].ofs, 2u);
    uint32_t lastKey = records[31].sequence;
    n = 64;
    ASSERT_EQ(in.Read(InputDevice::Mouse, records, &n), ReadResult::Ok);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(records[0].ofs, kMouseButton0);
    EXPECT_GT(records[0].sequence, lastKey); // one counter over both devices

    // The loss is reported once as InputLost; the next read finds the device not acquired, and
    // Acquire brings it back.
    in.FocusLost();
    n = 64;
    EXPECT_EQ(in.Read(InputDevice::Mouse, records, &n), ReadResult::InputLost);
    EXPECT_EQ(in.Read(InputDevice::Mouse, records, &n), ReadResult::NotAcquired);
    EXPECT_TRUE(in.Acquire(InputDevice::Mouse));
}

TEST_F(InputTest, RelativeMotionMovesTheOneCursorInsideItsClip) {
    InputDevices& in = InputDevices::Get();
    in.Acquire(InputDevice::Mouse);
    CursorRect clip{0, 0, 640, 480};
    GameWindow().ClipCursor(&clip);
    GameWindow().SetCursorPos(320, 240);
    in.MouseMoved(-30, 15);
    int32_t x, y;
    GameWindow().GetCursorPos(x, y);
    EXPECT_EQ(x, 290);
    EXPECT_EQ(y, 255);
    // The clip's right and bottom edges are exclusive: 290 - 1000 is held at 0, and 255 + 1000 at
    // 479, not 480.
    in.MouseMoved(-1000, 1000);
    GameWindow().GetCursorPos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
    DeviceRecord records[8];
    uint32_t n = 8;
    ASSERT_EQ(in.Read(InputDevice::Mouse, records, &n), ReadResult::Ok);
    // Two moves give an X and a Y record each, and SetCursorPos adds none.
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(records[0].ofs, kMouseX);
    EXPECT_EQ(static_cast<int32_t>(records[0].data), -30);
    EXPECT_EQ(records[1].ofs, kMouseY);
}
