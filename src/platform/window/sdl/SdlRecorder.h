#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/input/Joystick.h"
#include "platform/window/ScriptTimeline.h"

union SDL_Event;

namespace plat::sdl {

// Writes what a person does at the window (keys, mouse moves and clicks, the joystick, focus and the
// close button) as a timeline the headless backend plays back: one entry a line, each as
// FormatScriptEntry writes it, its time counted from the recorder's start. With a step, each time
// is rounded up to a whole number of steps (the game's tick), so a run at any frame step sees the
// entry in the tick it was made in; the mouse's moves within one step become one move. The moves
// take the timeline's pointer (ScriptPointer) from the window's corner to where the system's pointer
// stands, whatever the system counted its own moves from, so a replay clicks where the person did.
// Each entry is on disk once the next one comes, the last when the recorder stops.
class SdlRecorder {
public:
    ~SdlRecorder() { Stop(); }
    // False (and the reason on stderr) when the file cannot be made.
    bool Start(const std::string& path, uint32_t startMs, uint32_t stepMs);
    void Stop();
    bool Recording() const { return m_file != nullptr; }

    void OnEvent(const SDL_Event& event, uint32_t nowMs);
    // The joystick as the game polled it: an entry each time what a timeline holds of it changes.
    void OnJoystick(const JoystickState& state, uint32_t nowMs);

private:
    uint32_t TimeOf(uint32_t nowMs) const;
    void Add(const ScriptEntry& entry);
    void FlushMove();
    // A move of the timeline's pointer to (x, y) in the window, when it is not there yet.
    void PointerTo(int32_t x, int32_t y, uint32_t ms);
    void Write(const ScriptEntry& entry);

    std::FILE* m_file = nullptr;
    uint32_t m_startMs = 0, m_stepMs = 0;
    bool m_movePending = false;
    ScriptEntry m_move{ScriptEntry::Kind::MouseMove, 0};
    ScriptPointer m_pointer;
    std::string m_lastJoystick; // the fields of the last joystick entry
};

} // namespace plat::sdl
