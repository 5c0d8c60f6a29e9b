#include "platform/headless/HeadlessHarness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/input/KeyNames.h"

namespace plat {

HeadlessHarness::HeadlessHarness(uint32_t clockStart) : m_clock(clockStart) {}

void HeadlessHarness::At(uint32_t delayMs, std::function<void()> action) {
    m_timeline.push_back(Entry{m_clock.NowMs() + delayMs, m_nextOrder++, std::move(action)});
}

void HeadlessHarness::PostAt(uint32_t delayMs, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    At(delayMs, [=] { GameWindow().Post(message, wParam, lParam); });
}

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

void HeadlessHarness::MouseMoveAt(uint32_t delayMs, int32_t dx, int32_t dy) {
    At(delayMs, [=] { InputDevices::Get().MouseMoved(dx, dy); });
}

void HeadlessHarness::MouseButtonAt(uint32_t delayMs, int32_t button, bool down) {
    At(delayMs, [=] { InputDevices::Get().MouseButton(button, down); });
}

void HeadlessHarness::JoystickAt(uint32_t delayMs, const JoystickState& state) {
    m_joystick.m_present = true;
    At(delayMs, [this, state] { m_joystick.m_state = state; });
}

void HeadlessHarness::InputLostAt(uint32_t delayMs, InputDevice device) {
    At(delayMs, [=] { InputDevices::Get().InputLost(device); });
}

namespace {

std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find(separator, pos);
        parts.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return parts;
        pos = end + 1;
    }
}

bool ReadNumber(const std::string& text, long lo, long hi, int32_t* out) {
    if (text.empty()) return false;
    char* stop = nullptr;
    const long v = std::strtol(text.c_str(), &stop, 10);
    if (*stop || v < lo || v > hi) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ReadJoystickState(const std::vector<std::string>& fields, JoystickState* state) {
    *state = JoystickState{};
    for (size_t i = 1; i < fields.size(); ++i) {
        const size_t eq = fields[i].find('=');
        if (eq == std::string::npos) return false;
        const std::string name = fields[i].substr(0, eq), value = fields[i].substr(eq + 1);
        struct Axis {
            const char* name;
            int32_t* field;
            int32_t range;
        } axes[] = {{"x", &state->x, kJoystickAxisRange},
                    {"y", &state->y, kJoystickAxisRange},
                    {"z", &state->z, kJoystickAxisRange},
                    {"rx", &state->rx, kJoystickAxisRange},
                    {"ry", &state->ry, kJoystickAxisRange},
                    {"rz", &state->rz, kJoystickAxisRange},
                    {"u", &state->sliders[0], kJoystickSliderRange[0]},
                    {"v", &state->sliders[1], kJoystickSliderRange[1]}};
        bool known = false;
        for (const Axis& a : axes)
            if (name == a.name) {
                if (!ReadNumber(value, -a.range, a.range, a.field)) return false;
                known = true;
            }
        if (known) continue;
        if (name == "hat") {
            int32_t hundredths = 0;
            if (value == "centred")
                state->hats[0] = kHatCentred;
            else if (ReadNumber(value, 0, 35999, &hundredths))
                state->hats[0] = static_cast<uint32_t>(hundredths);
            else
                return false;
        } else if (name == "buttons") {
            for (const std::string& b : SplitOn(value, '+')) {
                int32_t button = 0;
                if (!ReadNumber(b, 0, ScriptedJoystick::kButtons - 1, &button)) return false;
                state->buttons[button] = 0x80;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool HeadlessHarness::AddScript(const std::string& script) {
    // Every entry is read before any is added, so a bad one adds nothing.
    std::vector<std::pair<std::function<void(uint32_t)>, uint32_t>> items;
    bool joystick = false;
    for (const std::string& entry : SplitOn(script, ',')) {
        if (entry.empty()) continue;
        size_t at = entry.rfind('@');
        if (at == std::string::npos || at + 1 >= entry.size()) return false;
        int32_t ms = 0;
        if (!ReadNumber(entry.substr(at + 1), 0, 0x7FFFFFFF, &ms)) return false;
        const std::vector<std::string> what = SplitOn(entry.substr(0, at), ':');
        const std::string& verb = what[0];
        const size_t args = what.size() - 1;
        std::function<void(uint32_t)> schedule;
        if (args == 0 && verb == "close") {
            schedule = [this](uint32_t t) { CloseAt(t); };
        } else if (args == 0 && (verb == "focus-lost" || verb == "focus-gained")) {
            schedule = [this, gained = verb == "focus-gained"](uint32_t t) { FocusAt(t, gained); };
        } else if (args == 0 && verb == "quit") {
            schedule = [this](uint32_t t) { PostAt(t, WM_QUIT, 0, 0); };
        } else if (args == 1 && (verb == "key-down" || verb == "key-up")) {
            const int32_t code = KeyCodeOfName(what[1].c_str());
            if (code < 1) return false;
            schedule = [this, code, down = verb == "key-down"](uint32_t t) {
                KeyRecordAt(t, static_cast<uint8_t>(code), down);
            };
        } else if (args == 2 && verb == "mouse-move") {
            int32_t dx = 0, dy = 0;
            if (!ReadNumber(what[1], -100000, 100000, &dx) || !ReadNumber(what[2], -100000, 100000, &dy))
                return false;
            schedule = [this, dx, dy](uint32_t t) { MouseMoveAt(t, dx, dy); };
        } else if (args == 1 && (verb == "mouse-down" || verb == "mouse-up")) {
            int32_t button = 0;
            if (!ReadNumber(what[1], 0, 1, &button)) return false;
            schedule = [this, button, down = verb == "mouse-down"](uint32_t t) {
                MouseButtonAt(t, button, down);
            };
        } else if (verb == "joystick") {
            JoystickState state;
            if (!ReadJoystickState(what, &state)) return false;
            joystick = true;
            schedule = [this, state](uint32_t t) { JoystickAt(t, state); };
        } else if (args == 1 && verb == "lost") {
            InputDevice device;
            if (what[1] == "mouse")
                device = InputDevice::Mouse;
            else if (what[1] == "keyboard")
                device = InputDevice::Keyboard;
            else if (what[1] == "joystick")
                device = InputDevice::Joystick;
            else
                return false;
            schedule = [this, device](uint32_t t) { InputLostAt(t, device); };
        } else {
            return false;
        }
        items.emplace_back(schedule, static_cast<uint32_t>(ms));
    }
    if (joystick) m_joystick.m_present = true;
    for (const auto& [schedule, ms] : items) schedule(ms);
    return true;
}

void HeadlessHarness::ClearCaptures() {
    m_seen.clear();
    m_exitCodes.clear();
    m_boxes.clear();
    m_debugTexts.clear();
}

void HeadlessHarness::RunDue() {
    if (m_running) return; // an action that pumps must not re-enter the timeline
    m_running = true;
    for (;;) {
        uint32_t now = m_clock.NowMs();
        auto due = m_timeline.end();
        for (auto it = m_timeline.begin(); it != m_timeline.end(); ++it) {
            if (static_cast<int32_t>(now - it->time) < 0) continue;
            if (due == m_timeline.end() || static_cast<int32_t>(it->time - due->time) < 0 ||
                (it->time == due->time && it->order < due->order))
                due = it;
        }
        if (due == m_timeline.end()) break;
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

bool HeadlessHarness::WantsFrame() {
    ++m_framesOffered;
    if (m_frameAsked) {
        m_frameAsked = false;
        return true;
    }
    return m_drawEvery != 0 && m_framesOffered % m_drawEvery == 0;
}

void HeadlessHarness::OnIdlePeek(GameWindowQueue&) {
    if (m_idleStepMs) m_clock.Advance(m_idleStepMs);
}

} // namespace plat
