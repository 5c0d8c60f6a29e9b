/*
 * Turns SDL events and polled joystick states into script entries and prints them to a text file.
 * OnEvent and OnJoystick stamp an entry through TimeOf and hand it to Add, which holds back one
 * mouse move so that later moves with the same stamp can be summed into it, and writes other
 * entries at once. The held move goes out before the next entry and in Stop, so the file keeps the
 * order of the input. Nothing is written until Start has succeeded.
 */
#include "platform/window/sdl/SdlRecorder.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>

#include "platform/input/sdl/SdlKeyCodes.h"

namespace plat::sdl {

bool SdlRecorder::Start(const std::string& path, uint32_t startMs, uint32_t stepMs) {
    // Ends a recording still under way, so its held move reaches the old file before m_file is
    // replaced.
    Stop();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        std::fprintf(stderr, "HALVOREN_RECORD: cannot write \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    m_startMs = startMs;
    m_stepMs = stepMs;
    m_movePending = false;
    // Moves are stored as differences, so the pointer starts afresh with each file; one left from
    // an earlier recording would shift the first move.
    m_pointer = ScriptPointer{};
    m_lastJoystick.clear();
    return true;
}

void SdlRecorder::Stop() {
    if (!m_file) return;
    // Needs the file still open, so it comes before fclose.
    FlushMove();
    std::fclose(m_file);
    m_file = nullptr;
}

uint32_t SdlRecorder::TimeOf(uint32_t nowMs) const {
    const uint32_t ms = nowMs - m_startMs;
    if (m_stepMs == 0) return ms;
    // With a step of 40, 80 stays 80 and 81 becomes (81 + 39) / 40 * 40 = 120. A step of 0 has
    // returned above, which keeps it out of the division.
    return (ms + m_stepMs - 1) / m_stepMs * m_stepMs;
}

void SdlRecorder::Write(const ScriptEntry& entry) {
    std::fprintf(m_file, "%s,\n", FormatScriptEntry(entry).c_str());
    std::fflush(m_file);
}

void SdlRecorder::FlushMove() {
    if (!m_movePending) return;
    m_movePending = false;
    // Moves that cancel out within one stamp, such as 5 right and then 5 left, leave no line.
    if (m_move.a || m_move.b) Write(m_move);
}

void SdlRecorder::Add(const ScriptEntry& entry) {
    if (!m_file) return;
    if (entry.kind == ScriptEntry::Kind::MouseMove) {
        // The stamps are already rounded, so with a step of 40 moves made at 81 and 119 both carry
        // 120 and are summed.
        if (m_movePending && m_move.ms == entry.ms) {
            m_move.a += entry.a;
            m_move.b += entry.b;
            return;
        }
        FlushMove();
        m_move = entry;
        m_movePending = true;
        return;
    }
    // A click or key must not overtake the move made before it, or a replay would click at the old
    // place.
    FlushMove();
    Write(entry);
}

void SdlRecorder::PointerTo(int32_t x, int32_t y, uint32_t ms) {
    ScriptEntry move{ScriptEntry::Kind::MouseMove, ms};
    m_pointer.Move(x - m_pointer.x, y - m_pointer.y, &move.a, &move.b);
    if (move.a || move.b) Add(move);
}

void SdlRecorder::OnEvent(const SDL_Event& e, uint32_t nowMs) {
    using Kind = ScriptEntry::Kind;
    // Close is the starting kind, so SDL_QUIT has nothing to fill in.
    ScriptEntry entry{Kind::Close, TimeOf(nowMs)};
    switch (e.type) {
    case SDL_QUIT:
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            entry.kind = Kind::FocusGained;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            entry.kind = Kind::FocusLost;
        else
            return;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return; // the game sees one record each way, as a timeline plays it
        entry.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
        entry.a = DikOfScancode(e.key.keysym.scancode);
        if (entry.a == 0) return;
        break;
    case SDL_MOUSEMOTION:
        PointerTo(e.motion.x, e.motion.y, entry.ms);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return;
        PointerTo(e.button.x, e.button.y, entry.ms); // the press lands where the system says it did
        entry.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
        entry.a = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        break;
    default:
        return;
    }
    Add(entry);
}

void SdlRecorder::OnJoystick(const JoystickState& state, uint32_t nowMs) {
    if (!m_file) return;
    ScriptEntry entry{ScriptEntry::Kind::Joystick, TimeOf(nowMs)};
    entry.joystick = state;
    // What the entry says of the stick, without its time.
    std::string text = FormatScriptEntry(entry);
    // Cuts at the last '@', where the time begins; with the time left in, every poll would look
    // like a change.
    text.erase(text.rfind('@'));
    if (text == m_lastJoystick) return;
    m_lastJoystick = text;
    Add(entry);
}

} // namespace plat::sdl
