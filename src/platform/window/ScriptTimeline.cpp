/*
 * Turns a timeline's text into ScriptEntry records and back, and holds the little state that
 * playing one needs. ParseScript cuts the text at commas and each entry at its last '@', finds the
 * verb in kVerbs and reads the fields by its kind; FormatScriptEntry goes the other way through
 * the same tables. A new kind needs a row in kVerbs and a case in both switches. Parsed entries
 * gather in a local list that replaces the caller's only when the whole text was good.
 */
#include "platform/window/ScriptTimeline.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unistd.h>
#include <utility>

#include "platform/input/KeyNames.h"

namespace plat {

namespace {

using Kind = ScriptEntry::Kind;

// The buttons a scripted joystick has.
constexpr long kScriptButtons = 32;
// With the pointer inside its 640 by 480 window, a move within this bound cannot overflow the sum
// in ScriptPointer::Move.
constexpr long kMostMouseMove = 100000;
// One hundredth short of a full turn: 360 degrees is written as 0, so 36000 is refused.
constexpr long kLatestHundredths = 35999;
constexpr int32_t kScriptStates = 100;

// The words of the timeline, each kind's and each lost device's, read and written from these alone.
struct Verb {
    Kind kind;
    const char* word;
    size_t args; // the fields after the word; the joystick's are as many as it names
};
// Words must differ, for ParseScript matches on them alone, and every kind needs its row, or
// FormatScriptEntry returns an empty string for it.
constexpr Verb kVerbs[] = {
    {Kind::Close, "close", 0},
    {Kind::Quit, "quit", 0},
    {Kind::FocusLost, "focus-lost", 0},
    {Kind::FocusGained, "focus-gained", 0},
    {Kind::KeyDown, "key-down", 1},
    {Kind::KeyUp, "key-up", 1},
    {Kind::MouseMove, "mouse-move", 2},
    {Kind::MouseDown, "mouse-down", 1},
    {Kind::MouseUp, "mouse-up", 1},
    {Kind::Joystick, "joystick", 0},
    {Kind::Lost, "lost", 1},
    {Kind::State, "state", 1},
    {Kind::WaitFile, "wait-file", 1},
};
struct DeviceWord {
    InputDevice device;
    const char* word;
};
constexpr DeviceWord kDeviceWords[] = {
    {InputDevice::Mouse, "mouse"}, {InputDevice::Keyboard, "keyboard"}, {InputDevice::Joystick, "joystick"}};
constexpr const char* kHatWord = "hat";
constexpr const char* kCentredWord = "centred";
constexpr const char* kButtonsWord = "buttons";

// The joystick's axes and sliders by the names a timeline gives them, with their ranges.
struct Axis {
    const char* name;
    int32_t JoystickState::*field;
    int32_t range;
};
constexpr Axis kAxes[] = {
    {"x", &JoystickState::x, kJoystickAxisRange},   {"y", &JoystickState::y, kJoystickAxisRange},
    {"z", &JoystickState::z, kJoystickAxisRange},   {"rx", &JoystickState::rx, kJoystickAxisRange},
    {"ry", &JoystickState::ry, kJoystickAxisRange}, {"rz", &JoystickState::rz, kJoystickAxisRange}};
struct Slider {
    const char* name;
    int32_t index;
};
constexpr Slider kSliders[] = {{"u", 0}, {"v", 1}};

const Verb* VerbOfKind(Kind kind) {
    for (const Verb& v : kVerbs)
        if (v.kind == kind) return &v;
    return nullptr;
}

// Keeps empty pieces and returns at least one, so what[0] in ParseScript exists: "a::b" gives "a",
// "" and "b".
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

// The entry without the blanks and line ends round it, so a written timeline may keep one a line.
std::string Trimmed(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Reads a decimal number within lo to hi, both included; on failure `out` keeps its value.
bool ReadNumber(const std::string& text, long lo, long hi, int32_t* out) {
    if (text.empty()) return false;
    char* stop = nullptr;
    const long v = std::strtol(text.c_str(), &stop, 10);
    // strtol stops at the first character it cannot use, so anything but the end of the text
    // there, as in "12x", makes the field bad.
    if (*stop || v < lo || v > hi) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// False for an unknown name as well as for a bad value. A field given twice is no error: the later
// axis, slider or hat value replaces the earlier one, while buttons add up.
bool ReadJoystickField(const std::string& name, const std::string& value, JoystickState* state) {
    for (const Axis& a : kAxes)
        if (name == a.name) return ReadNumber(value, -a.range, a.range, &(state->*a.field));
    for (const Slider& s : kSliders)
        if (name == s.name)
            return ReadNumber(value, -kJoystickSliderRange[s.index], kJoystickSliderRange[s.index],
                              &state->sliders[s.index]);
    if (name == kHatWord) {
        int32_t hundredths = 0;
        if (value == kCentredWord)
            state->hats[0] = kHatCentred;
        else if (ReadNumber(value, 0, kLatestHundredths, &hundredths))
            state->hats[0] = static_cast<uint32_t>(hundredths);
        else
            return false;
        return true;
    }
    if (name == kButtonsWord) {
        // "0+3" marks buttons 0 and 3. An empty value, or a plus sign at either end, yields an
        // empty piece, which ReadNumber refuses.
        for (const std::string& b : SplitOn(value, '+')) {
            int32_t button = 0;
            if (!ReadNumber(b, 0, kScriptButtons - 1, &button)) return false;
            state->buttons[button] = 0x80;
        }
        return true;
    }
    return false;
}

// Starts from a joystick at rest and skips fields[0], the verb itself, so a bare "joystick" entry
// lets go of everything.
bool ReadJoystickState(const std::vector<std::string>& fields, JoystickState* state) {
    *state = JoystickState{};
    for (size_t i = 1; i < fields.size(); ++i) {
        const size_t eq = fields[i].find('=');
        if (eq == std::string::npos) return false;
        if (!ReadJoystickField(fields[i].substr(0, eq), fields[i].substr(eq + 1), state)) return false;
    }
    return true;
}

// The fields of a joystick entry: what is not at rest, in the order the names are listed.
std::string JoystickFields(const JoystickState& state) {
    std::string text;
    for (const Axis& a : kAxes)
        if (state.*a.field) text += std::string(":") + a.name + "=" + std::to_string(state.*a.field);
    for (const Slider& s : kSliders)
        if (state.sliders[s.index])
            text += std::string(":") + s.name + "=" + std::to_string(state.sliders[s.index]);
    // A hat beyond the readable range is left out, as ParseScript would refuse it, and so reads
    // back as centred.
    if (state.hats[0] != kHatCentred && state.hats[0] <= kLatestHundredths)
        text += std::string(":") + kHatWord + "=" + std::to_string(state.hats[0]);
    std::string buttons;
    for (long b = 0; b < kScriptButtons; ++b)
        if (state.buttons[b] & 0x80) buttons += (buttons.empty() ? "" : "+") + std::to_string(b);
    if (!buttons.empty()) text += std::string(":") + kButtonsWord + "=" + buttons;
    return text;
}

// A key by its name where the name reads back as the same key and holds none of the timeline's
// separators; else by its code (the digit keys, whose names are numbers, among them).
std::string KeyWord(int32_t code) {
    const std::string name = KeyCodeName(code);
    if (KeyCodeOfName(name.c_str()) == code && name.find_first_of(",:@ \t\r\n") == std::string::npos)
        return name;
    return std::to_string(code);
}

// A file name a timeline can hold and write back: none of its separators, no blanks.
bool IsScriptFileName(const std::string& name) {
    return !name.empty() && name.find_first_of(",:@ \t\r\n") == std::string::npos;
}

// Shared by the whole program: setting a hook replaces the one before, and null takes it out.
ScriptStateHook gStateHook = nullptr;

} // namespace

void SetScriptStateHook(ScriptStateHook hook) {
    gStateHook = hook;
}

void RunScriptStateHook(int32_t state) {
    if (gStateHook) gStateHook(state);
}

// Clamps the target, not the step. From (10, 10) a move of (-2000, 5) ends at (0, 15) and reports
// (-10, 5).
void ScriptPointer::Move(int32_t dx, int32_t dy, int32_t* madeX, int32_t* madeY) {
    const int32_t toX = std::clamp(x + dx, 0, kScriptPointerWidth - 1);
    const int32_t toY = std::clamp(y + dy, 0, kScriptPointerHeight - 1);
    *madeX = toX - x;
    *madeY = toY - y;
    // The move made is measured from the old position, so x and y may change only after it has
    // been taken.
    x = toX;
    y = toY;
}

// The button number is a shift count; ParseScript lets only 0 and 1 through.
void ScriptPointer::Press(int32_t button, bool down) {
    const uint32_t bit = 1u << button;
    buttons = down ? buttons | bit : buttons & ~bit;
}

// Only the file's existence counts, so one that is still empty already ends the wait.
bool ScriptWaitIsOver(const ScriptEntry& wait) {
    return access(wait.file.c_str(), F_OK) == 0;
}

bool ParseScript(const std::string& script, std::vector<ScriptEntry>* out) {
    std::vector<ScriptEntry> entries;
    for (const std::string& untrimmed : SplitOn(script, ',')) {
        const std::string entry = Trimmed(untrimmed);
        // Empty entries are skipped, so a trailing comma does no harm and an empty text is a valid
        // timeline with no entries.
        if (entry.empty()) continue;
        // "key-down:UP@64" has its '@' at index 11: the time is "64", and the rest splits into
        // "key-down" and "UP", one argument.
        size_t at = entry.rfind('@');
        if (at == std::string::npos || at + 1 >= entry.size()) return false;
        int32_t ms = 0;
        if (!ReadNumber(entry.substr(at + 1), 0, 0x7FFFFFFF, &ms)) return false;
        const std::vector<std::string> what = SplitOn(entry.substr(0, at), ':');
        const size_t args = what.size() - 1;
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (what[0] == v.word) verb = &v;
        // The count check is also what makes what[1] and what[2] valid in the cases below. A
        // joystick entry passes with any number of fields, which ReadJoystickState checks one by
        // one.
        if (!verb || (verb->kind != Kind::Joystick && args != verb->args)) return false;
        ScriptEntry e{verb->kind, static_cast<uint32_t>(ms)};
        switch (verb->kind) {
        case Kind::Close:
        case Kind::Quit:
        case Kind::FocusLost:
        case Kind::FocusGained:
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            e.a = KeyCodeOfName(what[1].c_str());
            if (e.a < 1) return false;
            break;
        case Kind::MouseMove:
            if (!ReadNumber(what[1], -kMostMouseMove, kMostMouseMove, &e.a) ||
                !ReadNumber(what[2], -kMostMouseMove, kMostMouseMove, &e.b))
                return false;
            break;
        case Kind::MouseDown:
        case Kind::MouseUp:
            if (!ReadNumber(what[1], 0, 1, &e.a)) return false;
            break;
        case Kind::Joystick:
            if (!ReadJoystickState(what, &e.joystick)) return false;
            break;
        case Kind::State:
            if (!ReadNumber(what[1], 0, kScriptStates - 1, &e.a)) return false;
            break;
        case Kind::WaitFile:
            // Commas and colons are gone by now; this catches an empty name, blanks inside it and
            // an '@' before the last one.
            if (!IsScriptFileName(what[1])) return false;
            e.file = what[1];
            break;
        case Kind::Lost: {
            const DeviceWord* device = nullptr;
            for (const DeviceWord& d : kDeviceWords)
                if (what[1] == d.word) device = &d;
            if (!device) return false;
            e.device = device->device;
            break;
        }
        }
        // Entries keep the order of the text; their times are neither compared nor sorted.
        entries.push_back(e);
    }
    *out = std::move(entries);
    return true;
}

std::string FormatScriptEntry(const ScriptEntry& e) {
    const Verb* verb = VerbOfKind(e.kind);
    if (!verb) return {};
    std::string text = verb->word;
    switch (e.kind) {
    case Kind::Close:
    case Kind::Quit:
    case Kind::FocusLost:
    case Kind::FocusGained:
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        text += ":" + KeyWord(e.a);
        break;
    case Kind::MouseMove:
        text += ":" + std::to_string(e.a) + ":" + std::to_string(e.b);
        break;
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::State:
        text += ":" + std::to_string(e.a);
        break;
    case Kind::Joystick:
        text += JoystickFields(e.joystick);
        break;
    case Kind::Lost:
        for (const DeviceWord& d : kDeviceWords)
            if (d.device == e.device) text += std::string(":") + d.word;
        break;
    case Kind::WaitFile:
        text += ":" + e.file;
        break;
    }
    return text + "@" + std::to_string(e.ms);
}

} // namespace plat
