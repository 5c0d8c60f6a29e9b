/*
 * Runs scripted input and window events on a virtual clock, in place of a person and a real
 * window. The scheduling methods put actions on one timeline, and RunDue carries out those whose
 * time has come, earliest first. Pump runs what is due without moving time; Wait and OnIdlePeek
 * move the clock forward, though only Wait then runs what became due. Scripts are parsed into the
 * same timeline, where a file wait holds back the later entries until its file is there.
 */
#include "platform/headless/HeadlessHarness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/window/ScriptTimeline.h"

namespace plat {

HeadlessHarness::HeadlessHarness(uint32_t clockStart) : m_clock(clockStart) {}

// The order number settles ties: entries for the same millisecond run in the order they were
// added.
void HeadlessHarness::At(uint32_t delayMs, std::function<void()> action) {
    m_timeline.push_back(Entry{m_clock.NowMs() + delayMs, m_nextOrder++, std::move(action)});
}

void HeadlessHarness::PostAt(uint32_t delayMs, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    At(delayMs, [=] { GameWindow().Post(message, wParam, lParam); });
}

// Press, character and release happen in one action, so no other timeline entry can come between
// them.
void HeadlessHarness::KeyAt(uint32_t delayMs, int32_t vk, bool extended, uint32_t character) {
    At(delayMs, [=] {
        GameWindowQueue& q = GameWindow();
        intptr_t l = 1 | (extended ? kKeyExtended : 0);
        q.SetKeyDown(vk, true);
        q.Post(WM_KEYDOWN, static_cast<uintptr_t>(vk), l);
        if (character) q.Post(WM_CHAR, character, 1);
        q.SetKeyDown(vk, false);
        q.Post(WM_KEYUP, static_cast<uintptr_t>(vk), l | kKeyWasDown | kKeyReleased);
    });
}

void HeadlessHarness::SysKeyAt(uint32_t delayMs, int32_t vk) {
    PostAt(delayMs, WM_SYSKEYDOWN, static_cast<uintptr_t>(vk), 1 | kKeyAltDown);
}

void HeadlessHarness::MouseAt(uint32_t delayMs, uint32_t message, int32_t x, int32_t y, uintptr_t keyState) {
    At(delayMs, [=] { GameWindow().PointerInput(message, keyState, x, y); });
}

// Only window messages are sent here; InputLostAt is what makes the input devices lose their
// acquisition.
void HeadlessHarness::FocusAt(uint32_t delayMs, bool gained) {
    At(delayMs, [=] {
        GameWindowQueue& q = GameWindow();
        q.Send(WM_ACTIVATEAPP, gained ? 1 : 0, 0);
        if (gained)
            q.Send(WM_SETFOCUS, 0, 0);
        else
            q.Send(WM_KILLFOCUS, 0, 0);
    });
}

void HeadlessHarness::CloseAt(uint32_t delayMs) {
    SysKeyAt(delayMs, VK_F4);
}

void HeadlessHarness::KeyRecordAt(uint32_t delayMs, uint8_t keyCode, bool down) {
    At(delayMs, [=] { InputDevices::Get().KeyChanged(keyCode, down); });
}

uintptr_t HeadlessHarness::PointerKeyState() const {
    return (m_pointer.buttons & 1 ? MK_LBUTTON : 0) | (m_pointer.buttons & 2 ? MK_RBUTTON : 0);
}

// The records carry the movement the pointer reports back in madeX and madeY, not the one asked
// for. MouseMotion is used because MouseMoved would also shift the window's cursor, which
// PointerInput is given a position for here.
void HeadlessHarness::MouseMoveAt(uint32_t delayMs, int32_t dx, int32_t dy) {
    At(delayMs, [this, dx, dy] {
        int32_t madeX = 0, madeY = 0;
        m_pointer.Move(dx, dy, &madeX, &madeY);
        InputDevices::Get().MouseMotion(madeX, madeY);
        GameWindow().PointerInput(WM_MOUSEMOVE, PointerKeyState(), m_pointer.x, m_pointer.y);
    });
}

void HeadlessHarness::MouseButtonAt(uint32_t delayMs, int32_t button, bool down) {
    At(delayMs, [this, button, down] {
        // The pointer is updated first because PointerKeyState reads it: a left press must already
        // show MK_LBUTTON in its own message, and a release must no longer show it.
        m_pointer.Press(button, down);
        InputDevices::Get().MouseButton(button, down);
        const bool left = button == 0;
        GameWindow().SetKeyDown(left ? VK_LBUTTON : VK_RBUTTON, down);
        const uint32_t message =
            left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        GameWindow().PointerInput(message, PointerKeyState(), m_pointer.x, m_pointer.y);
    });
}

void HeadlessHarness::JoystickAt(uint32_t delayMs, const JoystickState& state) {
    // Presence is set at once and only the state waits for its time, so the joystick can be opened
    // before its first state arrives.
    m_joystick.m_present = true;
    At(delayMs, [this, state] { m_joystick.m_state = state; });
}

void HeadlessHarness::InputLostAt(uint32_t delayMs, InputDevice device) {
    At(delayMs, [=] { InputDevices::Get().InputLost(device); });
}

namespace {

using Kind = ScriptEntry::Kind;

// How often, on the virtual clock, a held timeline looks for its wait's file.
constexpr uint32_t kWaitLookEveryMs = 10;

void ScheduleEntry(HeadlessHarness& h, const ScriptEntry& e, uint32_t delayMs) {
    switch (e.kind) {
    case Kind::Close:
        h.CloseAt(delayMs);
        break;
    case Kind::Quit:
        h.PostAt(delayMs, WM_QUIT, 0, 0);
        break;
    case Kind::FocusLost:
    case Kind::FocusGained:
        h.FocusAt(delayMs, e.kind == Kind::FocusGained);
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        h.KeyRecordAt(delayMs, static_cast<uint8_t>(e.a), e.kind == Kind::KeyDown);
        break;
    case Kind::MouseMove:
        h.MouseMoveAt(delayMs, e.a, e.b);
        break;
    case Kind::MouseDown:
    case Kind::MouseUp:
        h.MouseButtonAt(delayMs, e.a, e.kind == Kind::MouseDown);
        break;
    case Kind::Joystick:
        h.JoystickAt(delayMs, e.joystick);
        break;
    case Kind::Lost:
        h.InputLostAt(delayMs, e.device);
        break;
    case Kind::State:
        h.At(delayMs, [state = e.a] { RunScriptStateHook(state); });
        break;
    // ScheduleFrom deals with waits itself and doesn't pass them on to here.
    case Kind::WaitFile:
        break;
    }
}

using Entries = std::shared_ptr<const std::vector<ScriptEntry>>;

void ScheduleFrom(HeadlessHarness& h, const Entries& entries, size_t first, uint32_t fromMs);

// The wait at `i` goes on to the entries after it once its file is there, and looks again later if not.
void LookForWaitsFile(HeadlessHarness& h, const Entries& entries, size_t i) {
    const ScriptEntry& wait = (*entries)[i];
    if (ScriptWaitIsOver(wait))
        ScheduleFrom(h, entries, i + 1, wait.ms);
    else
        h.At(kWaitLookEveryMs, [&h, entries, i] { LookForWaitsFile(h, entries, i); });
}

// Puts the entries from `first` on the timeline, timed from `fromMs` of the script's own clock, up to
// the next wait; that one, once its file is there, puts on those after it, timed from its own time.
void ScheduleFrom(HeadlessHarness& h, const Entries& entries, size_t first, uint32_t fromMs) {
    // Entries must be sorted by time, or the unsigned e.ms - fromMs would wrap to a huge delay.
    // Time spent held doesn't count: with a wait at 100 and an entry at 150, a file found at 340
    // makes the entry run at 390.
    for (size_t i = first; i < entries->size(); ++i) {
        const ScriptEntry& e = (*entries)[i];
        if (e.kind != Kind::WaitFile) {
            ScheduleEntry(h, e, e.ms - fromMs);
            continue;
        }
        h.At(e.ms - fromMs, [&h, entries, i] { LookForWaitsFile(h, entries, i); });
        return;
    }
}

} // namespace

bool HeadlessHarness::AddScript(const std::string& script) {
    std::vector<ScriptEntry> entries;
    // Parsing finishes before anything is scheduled, so a bad entry leaves the timeline and the
    // joystick as they were.
    if (!ParseScript(script, &entries)) return false;
    for (const ScriptEntry& e : entries)
        if (e.kind == Kind::Joystick) m_joystick.m_present = true; // a script with one has it from the start
    // A wait holds what comes after it in time, whatever order the text lists them in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScriptEntry& a, const ScriptEntry& b) { return a.ms < b.ms; });
    ScheduleFrom(*this, std::make_shared<const std::vector<ScriptEntry>>(std::move(entries)), 0, 0);
    return true;
}

// Only what was recorded goes; pending timeline entries and the settings stay.
void HeadlessHarness::ClearCaptures() {
    m_seen.clear();
    m_exitCodes.clear();
    m_boxes.clear();
    m_debugTexts.clear();
}

void HeadlessHarness::RunDue() {
    if (m_running) return; // an action that pumps must not re-enter the timeline
    m_running = true;
    // Each round reads the clock and searches the whole list afresh, since an action may add
    // entries or move time.
    for (;;) {
        uint32_t now = m_clock.NowMs();
        auto due = m_timeline.end();
        for (auto it = m_timeline.begin(); it != m_timeline.end(); ++it) {
            // The signed difference keeps the comparison right when the 32-bit clock wraps: with
            // now at 5 and an entry at 0xFFFFFFFE the difference is 7, so the entry is due.
            if (static_cast<int32_t>(now - it->time) < 0) continue;
            if (due == m_timeline.end() || static_cast<int32_t>(it->time - due->time) < 0 ||
                (it->time == due->time && it->order < due->order))
                due = it;
        }
        if (due == m_timeline.end()) break;
        // The action is moved out and its entry erased before the call, because it may add to
        // m_timeline and so invalidate the iterator.
        std::function<void()> action = std::move(due->action);
        m_timeline.erase(due);
        action();
    }
    m_running = false;
}

void HeadlessHarness::Pump(GameWindowQueue& queue) {
    if (m_pollCloseRequest && m_pollCloseRequest()) queue.Post(WM_SYSKEYDOWN, VK_F4, 1 | kKeyAltDown);
    RunDue();
}

// Time stops at the next entry if that comes before the timeout: with a timeout of 50, an entry 20
// away moves the clock by 20, one 80 away by 50. An infinite wait jumps straight to the next
// entry, or moves by the idle step, at least 1, when there is none. Overdue entries count as 0
// away.
void HeadlessHarness::Wait(GameWindowQueue&, uint32_t timeoutMs) {
    uint32_t now = m_clock.NowMs();
    uint32_t step = timeoutMs == kInfinite ? std::max<uint32_t>(m_idleStepMs, 1) : timeoutMs;
    bool any = false;
    uint32_t next = 0;
    for (const Entry& e : m_timeline) {
        uint32_t d = e.time - now;
        if (static_cast<int32_t>(d) < 0) d = 0;
        if (!any || d < next) next = d, any = true;
    }
    if (any && (timeoutMs == kInfinite || next < step)) step = next;
    m_clock.Advance(step);
    RunDue();
}

// Each offer is counted, including one drawn on request, so a request doesn't shift the regular
// rhythm: with m_drawEvery at 3, offers 3, 6 and 9 are drawn. The test for 0 must come before the
// division.
bool HeadlessHarness::WantsFrame() {
    ++m_framesOffered;
    if (m_frameAsked) {
        m_frameAsked = false;
        return true;
    }
    return m_drawEvery != 0 && m_framesOffered % m_drawEvery == 0;
}

// Entries that become due through this step run at the next Pump or Wait, not here.
void HeadlessHarness::OnIdlePeek(GameWindowQueue&, bool) {
    if (m_idleStepMs) m_clock.Advance(m_idleStepMs);
}

} // namespace plat
