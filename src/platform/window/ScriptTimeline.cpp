#include "platform/window/ScriptTimeline.h"

#include <cstdlib>
#include <iterator>

#include "platform/input/KeyNames.h"

namespace plat {

namespace {

// The buttons a scripted joystick has.
constexpr long kScriptButtons = 32;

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
                if (!ReadNumber(b, 0, kScriptButtons - 1, &button)) return false;
                state->buttons[button] = 0x80;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

constexpr int32_t kScriptStates = 100;
ScriptStateHook gStateHook = nullptr;

} // namespace

void SetScriptStateHook(ScriptStateHook hook) {
    gStateHook = hook;
}

void RunScriptStateHook(int32_t state) {
    if (gStateHook) gStateHook(state);
}

bool ParseScript(const std::string& script, std::vector<ScriptEntry>* out) {
    using Kind = ScriptEntry::Kind;
    std::vector<ScriptEntry> entries;
    for (const std::string& entry : SplitOn(script, ',')) {
        if (entry.empty()) continue;
        size_t at = entry.rfind('@');
        if (at == std::string::npos || at + 1 >= entry.size()) return false;
        int32_t ms = 0;
        if (!ReadNumber(entry.substr(at + 1), 0, 0x7FFFFFFF, &ms)) return false;
        const std::vector<std::string> what = SplitOn(entry.substr(0, at), ':');
        const std::string& verb = what[0];
        const size_t args = what.size() - 1;
        ScriptEntry e{Kind::Close, static_cast<uint32_t>(ms)};
        if (args == 0 && verb == "close") {
            e.kind = Kind::Close;
        } else if (args == 0 && (verb == "focus-lost" || verb == "focus-gained")) {
            e.kind = verb == "focus-gained" ? Kind::FocusGained : Kind::FocusLost;
        } else if (args == 0 && verb == "quit") {
            e.kind = Kind::Quit;
        } else if (args == 1 && (verb == "key-down" || verb == "key-up")) {
            e.kind = verb == "key-down" ? Kind::KeyDown : Kind::KeyUp;
            e.a = KeyCodeOfName(what[1].c_str());
            if (e.a < 1) return false;
        } else if (args == 2 && verb == "mouse-move") {
            e.kind = Kind::MouseMove;
            if (!ReadNumber(what[1], -100000, 100000, &e.a) || !ReadNumber(what[2], -100000, 100000, &e.b))
                return false;
        } else if (args == 1 && (verb == "mouse-down" || verb == "mouse-up")) {
            e.kind = verb == "mouse-down" ? Kind::MouseDown : Kind::MouseUp;
            if (!ReadNumber(what[1], 0, 1, &e.a)) return false;
        } else if (verb == "joystick") {
            e.kind = Kind::Joystick;
            if (!ReadJoystickState(what, &e.joystick)) return false;
        } else if (args == 1 && verb == "state") {
            e.kind = Kind::State;
            if (!ReadNumber(what[1], 0, kScriptStates - 1, &e.a)) return false;
        } else if (args == 1 && verb == "lost") {
            e.kind = Kind::Lost;
            if (what[1] == "mouse")
                e.device = InputDevice::Mouse;
            else if (what[1] == "keyboard")
                e.device = InputDevice::Keyboard;
            else if (what[1] == "joystick")
                e.device = InputDevice::Joystick;
            else
                return false;
        } else {
            return false;
        }
        entries.push_back(e);
    }
    *out = std::move(entries);
    return true;
}

} // namespace plat
