#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/input/InputDevices.h"
#include "platform/window/ScriptTimeline.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

namespace fs = std::filesystem;
using Kind = ScriptEntry::Kind;

ScriptEntry Entry(Kind kind, uint32_t ms, int32_t a = 0, int32_t b = 0) {
    ScriptEntry e{kind, ms};
    e.a = a;
    e.b = b;
    return e;
}

} // namespace

// Every entry a recording writes reads back as itself: keys by name and by code (the digit keys'
// names are numbers, so they go by code), moves, buttons, the joystick's fields away from rest.
TEST(InputRecord, WrittenEntriesReadBackAsWritten) {
    ScriptEntry stick{Kind::Joystick, 96};
    stick.joystick.x = -10000;
    stick.joystick.rz = 250;
    stick.joystick.sliders[1] = -256;
    stick.joystick.hats[0] = 27000;
    stick.joystick.buttons[0] = stick.joystick.buttons[31] = 0x80;
    ScriptEntry lost{Kind::Lost, 160};
    lost.device = InputDevice::Keyboard;
    ScriptEntry wait{Kind::WaitFile, 336};
    wait.file = "marks/go.mark";
    const std::vector<ScriptEntry> entries = {
        Entry(Kind::KeyDown, 0, 0xC8), // the up arrow, by name
        Entry(Kind::KeyUp, 32, 2),     // the "1" key, by code
        Entry(Kind::KeyDown, 32, 0x39),
        Entry(Kind::MouseMove, 64, -17, 400),
        Entry(Kind::MouseDown, 64, 1),
        Entry(Kind::MouseUp, 64, 0),
        stick,
        Entry(Kind::Joystick, 128), // at rest
        lost,
        Entry(Kind::FocusLost, 192),
        Entry(Kind::FocusGained, 224),
        Entry(Kind::State, 256, 19),
        Entry(Kind::Close, 288),
        Entry(Kind::Quit, 320),
        wait,
    };
    std::string text;
    for (const ScriptEntry& e : entries) text += FormatScriptEntry(e) + ",\n";
    std::vector<ScriptEntry> read;
    ASSERT_TRUE(ParseScript(text, &read)) << text;
    ASSERT_EQ(read.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(FormatScriptEntry(entries[i]));
        EXPECT_EQ(read[i].kind, entries[i].kind);
        EXPECT_EQ(read[i].ms, entries[i].ms);
        EXPECT_EQ(read[i].a, entries[i].a);
        EXPECT_EQ(read[i].b, entries[i].b);
        EXPECT_EQ(FormatScriptEntry(read[i]), FormatScriptEntry(entries[i]));
    }
    EXPECT_EQ(FormatScriptEntry(entries[0]), "key-down:UP@0");
    EXPECT_EQ(FormatScriptEntry(entries[1]), "key-up:2@32");
    EXPECT_EQ(read[8].device, InputDevice::Keyboard);
    EXPECT_EQ(read[6].joystick.hats[0], 27000u);
    EXPECT_EQ(read[6].joystick.buttons[31], 0x80);
    EXPECT_EQ(read[7].joystick.hats[0], kHatCentred);
    EXPECT_EQ(read[14].file, "marks/go.mark");
}

namespace {

struct Seen {
    uint32_t ofs, data;
    bool operator==(const Seen& o) const { return ofs == o.ofs && data == o.data; }
};

// What the game's keyboard and mouse records say, in order, without their times.
std::vector<Seen> Drain(InputDevice device) {
    std::vector<Seen> seen;
    DeviceRecord records[64];
    uint32_t count = 64;
    while (InputDevices::Get().Read(device, records, &count) == ReadResult::Ok && count > 0) {
        for (uint32_t i = 0; i < count; ++i) seen.push_back({records[i].ofs, records[i].data});
        count = 64;
    }
    return seen;
}

void AcquireBoth() {
    InputDevices::Get().Reset();
    InputDevices::Get().Acquire(InputDevice::Keyboard);
    InputDevices::Get().Acquire(InputDevice::Mouse);
}

// The window's messages, as the game's window procedure would take them; the mouse's presses and
// releases are kept with the place they were made at.
struct Click {
    uint32_t message;
    intptr_t place;
    bool operator==(const Click& o) const { return message == o.message && place == o.place; }
};
std::vector<Click> PumpWindow() {
    std::vector<Click> clicks;
    Msg m;
    while (GameWindow().Peek(m, true))
        if (m.message >= WM_LBUTTONDOWN && m.message <= WM_RBUTTONUP) clicks.push_back({m.message, m.lParam});
    return clicks;
}

void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event Motion(int32_t x, int32_t y, int32_t xrel, int32_t yrel) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    move.motion.xrel = xrel;
    move.motion.yrel = yrel;
    return move;
}

} // namespace

// A person's input at the window (SDL on its no-screen driver, the events pushed as the system
// would send them) is written to a file; the headless backend plays the file back: the game's
// keyboard and mouse read the same records, in the same order, and the window's clicks land where
// the person's did. The pointer stood inside the window before the recording saw it move (the
// system counts the first move it tells from there, not from the window's corner), as it does when
// a person moves it over the menus: the replay's pointer, which starts in the corner, goes there.
TEST(InputRecord, RecordedInputPlaysBackHeadlessAsItWasMade) {
    const fs::path file = fs::temp_directory_path() / ("record_" + std::to_string(getpid()) + ".txt");
    fs::remove(file);
    if (!StartPlatform(PlatformConfig{Backend::Sdl, 0, true, {}}))
        GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
    PumpWindow(); // what the window's opening sent is no one's input
    ASSERT_TRUE(RecordInput(file.string(), 32));
    // Over the menus, where no device reads the mouse: the first move the system tells.
    Push(Motion(300, 200, 0, 0));
    PumpWindow();
    SDL_Delay(40); // the next tick
    AcquireBoth();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    Push(e);
    e.key.repeat = 1; // a held key's repeat is no new press
    Push(e);
    Push(Motion(312, 195, 12, -5));
    Push(Motion(315, 195, 3, 0));
    PumpWindow();
    SDL_Delay(40); // the next tick
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 315;
    button.button.y = 195;
    Push(button);
    button.type = SDL_MOUSEBUTTONUP;
    Push(button);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_W;
    Push(up);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL; // no timeline word for it: not written
    wheel.wheel.y = 1;
    Push(wheel);
    const std::vector<Click> clicksLive = PumpWindow();
    const std::vector<Seen> keysLive = Drain(InputDevice::Keyboard);
    std::vector<Seen> mouseLive = Drain(InputDevice::Mouse);
    mouseLive.pop_back(); // the wheel
    StopPlatform();
    ASSERT_EQ(clicksLive.size(), 2u);

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ScriptEntry> entries;
    ASSERT_TRUE(ParseScript(text, &entries)) << text;
    // The pointer to where it stood; the key's press, one move, the click, the key's release.
    ASSERT_EQ(entries.size(), 6u) << text;
    EXPECT_EQ(FormatScriptEntry(entries[0]).substr(0, 19), "mouse-move:300:200@") << text;
    EXPECT_EQ(FormatScriptEntry(entries[2]).substr(0, 17), "mouse-move:15:-5@") << text;
    for (const ScriptEntry& entry : entries) EXPECT_EQ(entry.ms % 32, 0u) << text;
    EXPECT_LT(entries[0].ms, entries[1].ms) << text;
    EXPECT_LT(entries[1].ms, entries[3].ms) << text;

    ASSERT_TRUE(StartPlatform(PlatformConfig{Backend::Headless, 0, true, {}}));
    HeadlessHarness* h = Headless();
    h->m_idleStepMs = 0;
    InputDevices::Get().Reset();
    ASSERT_TRUE(AddScript(text));
    h->m_clock.Advance(entries[0].ms);
    PumpWindow();
    AcquireBoth(); // as the recording did, once the pointer had come over the menus
    h->m_clock.Advance(entries.back().ms - entries[0].ms);
    const std::vector<Click> clicksHeadless = PumpWindow();
    EXPECT_EQ(Drain(InputDevice::Keyboard), keysLive);
    const std::vector<Seen> mouseHeadless = Drain(InputDevice::Mouse);
    // The two moves of one tick arrive as one.
    const std::vector<Seen> mouseMerged = {
        {kMouseX, 15}, {kMouseY, static_cast<uint32_t>(-5)}, {kMouseButton0, 0x80}, {kMouseButton0, 0}};
    EXPECT_EQ(mouseHeadless, mouseMerged);
    EXPECT_EQ(mouseLive.size(), 5u); // x, y, x; then the click
    EXPECT_EQ(clicksHeadless, clicksLive);
    StopPlatform();
    InputDevices::Get().Reset();
    fs::remove(file);
}

// A recording names a file it can write, and only the window has a person's input to record.
TEST(InputRecord, RecordingRefusesWhatItCannotDo) {
    ASSERT_TRUE(StartPlatform(PlatformConfig{Backend::Headless, 0, true, {}}));
    EXPECT_FALSE(RecordInput((fs::temp_directory_path() / "never.txt").string(), 32));
    StopPlatform();
    if (!StartPlatform(PlatformConfig{Backend::Sdl, 0, true, {}})) GTEST_SKIP() << "no SDL video driver";
    EXPECT_FALSE(RecordInput("/nonexistent-folder/record.txt", 32));
    StopPlatform();
}
