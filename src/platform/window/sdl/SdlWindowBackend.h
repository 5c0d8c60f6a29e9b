#pragma once
#include <cstddef>
#include <vector>

#include "platform/window/ScriptTimeline.h"
#include "platform/window/Window.h"

union SDL_Event;

namespace plat {
class SdlSteppedClock;
}

namespace plat::sdl {

// Turns SDL events into the game window's messages. The close button and the system's quit request
// become Alt+F4, so one path closes the front end (and ends a mission with its own exit code).
class SdlWindowBackend : public WindowBackend {
public:
    void Pump(GameWindowQueue& queue) override;
    void Wait(GameWindowQueue& queue, uint32_t timeoutMs) override;
    void WarpCursor(int32_t x, int32_t y) override;
    void SetCursorVisible(bool visible) override;
    void OnRefusedRequest(WindowRequest request) override;
    void Activate() override;
    void OnIdlePeek(GameWindowQueue& queue, bool endsDrain) override;

    // With a stepped clock the backend moves it: a step for each idle turn of the message loop, and
    // a wait moves it by the time waited instead of waiting. Null: the real clock, and real waits.
    void SetSteppedClock(SdlSteppedClock* clock) { m_steppedClock = clock; }

    void Translate(GameWindowQueue& queue, const SDL_Event& event);

    // A scripted timeline for a window nobody sits at (a smoke run under a virtual display): each
    // entry becomes the SDL events a player's keyboard and mouse would have made, at its time after
    // now. Joystick entries are the headless backend's alone: false for a script with one.
    bool SetScript(std::vector<ScriptEntry> entries);

private:
    void PlayDueScript(GameWindowQueue& queue);

    std::vector<ScriptEntry> m_script;
    size_t m_scriptNext = 0;
    uint32_t m_scriptStart = 0;
    bool m_scriptHeld = false; // at a wait whose file was not there at the last look
    SdlSteppedClock* m_steppedClock = nullptr;
};

// Windows virtual-key code of an SDL key, and whether it sits on the extended block; 0 when none.
int32_t VirtualKeyOf(int32_t sdlKey, bool& extended);
// A key message's lParam for one press: repeat count 1, the PC scan code of the SDL scan code in bits
// 16-23 and the extended bit (24) as VirtualKeyOf gave it.
intptr_t KeyParam(int32_t sdlScancode, bool extended);

} // namespace plat::sdl
