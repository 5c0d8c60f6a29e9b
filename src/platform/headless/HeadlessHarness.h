#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock/headless/VirtualClock.h"
#include "platform/input/InputDevices.h"
#include "platform/input/headless/ScriptedJoystick.h"
#include "platform/process/MessageBox.h"
#include "platform/window/ScriptTimeline.h"
#include "platform/window/Window.h"

namespace plat {

struct MessageBoxRecord {
    std::string text, caption;
    MessageIcon icon;
    bool shown; // false when the window policy refused it
};

struct SeenMessage {
    Msg msg;
    bool sent;
};

// The no-window backend: a virtual clock, a timeline of scripted input and window events, and the
// captures a test reads (messages the window procedure saw, exit codes, message boxes, debug texts).
class HeadlessHarness : public WindowBackend {
public:
    explicit HeadlessHarness(uint32_t clockStart = 0);

    VirtualClock m_clock;
    // Virtual milliseconds that pass on each Peek that finds the queue empty, so loops that never
    // sleep still move through the timeline. 0 stops time for the test to move by hand.
    uint32_t m_idleStepMs = 1;
    // Which of the frames the game offers are drawn: every m_drawEvery-th (1, every one; 0, none),
    // and the next one after each DrawNextFrame. The others cost nothing but their ticks.
    uint32_t m_drawEvery = 1;
    void DrawNextFrame() { m_frameAsked = true; }
    // The frames the game has offered so far, drawn or not: a count two above one taken earlier means
    // a whole frame went through since.
    uint64_t FramesOffered() const { return m_framesOffered; }

    // Timeline: each entry runs once the clock reaches its time (milliseconds after now).
    void At(uint32_t delayMs, std::function<void()> action);
    void PostAt(uint32_t delayMs, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A key press and release. Extended keys carry lParam bit 24; `character` (if any) follows as WM_CHAR.
    void KeyAt(uint32_t delayMs, int32_t vk, bool extended, uint32_t character = 0);
    void SysKeyAt(uint32_t delayMs, int32_t vk); // the key with Alt held
    void MouseAt(uint32_t delayMs, uint32_t message, int32_t x, int32_t y, uintptr_t keyState = 0);
    void FocusAt(uint32_t delayMs, bool gained);
    void CloseAt(uint32_t delayMs); // the close button: Alt+F4, as the system turns it
    // What the game's input devices read (the key records of a mission, the joystick's state);
    // these give no window messages. A joystick state also puts the joystick there.
    void KeyRecordAt(uint32_t delayMs, uint8_t keyCode, bool down);
    void JoystickAt(uint32_t delayMs, const JoystickState& state);
    // The timeline's pointer, as the window's timeline moves it: the mouse's records and the
    // window's pointer messages at the pointer's place, so a scripted click presses a menu's button.
    void MouseMoveAt(uint32_t delayMs, int32_t dx, int32_t dy);
    void MouseButtonAt(uint32_t delayMs, int32_t button, bool down);
    void InputLostAt(uint32_t delayMs, InputDevice device);
    size_t PendingEvents() const { return m_timeline.size(); }
    // Reads a timeline from text: entries separated by commas, each "what@ms" with what one of
    //   close, quit, focus-lost, focus-gained;
    //   key-down:KEY, key-up:KEY (KEY a key's code 1 to 255, or its name, as "UP" or "NUM ENT");
    //   mouse-move:DX:DY, mouse-down:B, mouse-up:B (B 0 or 1);
    //   joystick:FIELD=VALUE:... (FIELD x, y, z, rx, ry, rz from -10000 to 10000, u from -512 to 512,
    //     v from -256 to 256, hat in hundredths of a degree or "centred", buttons as "0+3"; what an
    //     entry does not name is at rest; a script with one has a joystick from the start);
    //   lost:mouse, lost:keyboard, lost:joystick;
    //   state:N; wait-file:NAME, which holds the entries after it until the file is there (the
    //     virtual clock looks for it every few milliseconds).
    // False (and nothing added) on a bad entry.
    bool AddScript(const std::string& script);

    ScriptedJoystick m_joystick;

    // Captures
    std::vector<SeenMessage> m_seen;
    std::vector<int32_t> m_exitCodes;
    std::vector<MessageBoxRecord> m_boxes;
    std::vector<std::string> m_debugTexts;
    bool m_boxAnswer = true;
    bool m_cursorVisible = true; // what the window layer last said of the system cursor
    // Asked on every pump; true means the user asked to close the window (as Alt+F4 does).
    std::function<bool()> m_pollCloseRequest;
    void ClearCaptures();

    // WindowBackend
    void Pump(GameWindowQueue& queue) override;
    void Wait(GameWindowQueue& queue, uint32_t timeoutMs) override;
    void OnIdlePeek(GameWindowQueue& queue, bool endsDrain) override;
    void SetCursorVisible(bool visible) override { m_cursorVisible = visible; }
    bool WantsFrame() override;

private:
    struct Entry {
        uint32_t time;
        uint64_t order;
        std::function<void()> action;
    };
    void RunDue();
    uintptr_t PointerKeyState() const;

    std::vector<Entry> m_timeline;
    uint64_t m_nextOrder = 0;
    bool m_running = false;
    uint64_t m_framesOffered = 0;
    bool m_frameAsked = false;
    ScriptPointer m_pointer;
};

} // namespace plat
