#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputDevices.h"
#include "platform/input/Joystick.h"

namespace plat {

// One entry of a scripted timeline (HALVOREN_SCRIPT): what happens, and when, in milliseconds
// after the timeline was given.
struct ScriptEntry {
    enum class Kind {
        Close,
        Quit,
        FocusLost,
        FocusGained,
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        Joystick,
        Lost,
        State,
        WaitFile
    };
    Kind kind;
    uint32_t ms;
    int32_t a = 0, b = 0; // a key's code; a move's dx and dy; a button; a front-end state
    JoystickState joystick{};
    InputDevice device = InputDevice::Mouse;
    std::string file{}; // what a wait waits for
};

// Reads a timeline: entries separated by commas, each "what@ms" with what one of
//   close, quit, focus-lost, focus-gained;
//   key-down:KEY, key-up:KEY (KEY a key's code 1 to 255, or its name, as "UP" or "NUM ENT");
//   mouse-move:DX:DY, mouse-down:B, mouse-up:B (B 0 or 1);
//   joystick:FIELD=VALUE:... (FIELD x, y, z, rx, ry, rz from -10000 to 10000, u from -512 to 512,
//     v from -256 to 256, hat in hundredths of a degree or "centred", buttons as "0+3"; what an
//     entry does not name is at rest);
//   lost:mouse, lost:keyboard, lost:joystick;
//   state:N (N 0 to 99), which asks the game's front end for its screen N (screens the menus offer
//     no road to);
//   wait-file:NAME, which holds the timeline at its time until the file NAME (from the program's
//     working folder; no blanks, ':' or '@') is there: the clock of the entries after it stands still
//     meanwhile, so they follow the file's coming as they followed the wait's time. Whoever runs the
//     program makes the file when what the entries wait for has happened.
// Blanks and line ends round an entry do not count, so a written timeline may keep one a line.
// False (and nothing in `out`) on a bad entry.
bool ParseScript(const std::string& script, std::vector<ScriptEntry>* out);

// One entry as ParseScript reads it back ("key-down:UP@64"): a key by its name where that reads back
// as the same key, else by its code; a joystick's fields where they are not at rest (the first hat
// and the first 32 buttons are all a timeline holds).
std::string FormatScriptEntry(const ScriptEntry& entry);

// The pointer a timeline moves, on either backend: each move is from where the last one left it,
// whatever else moved the system's pointer meanwhile, and stays inside the game's 640 by 480 window
// (a move of -2000:-2000 takes it to the top left corner). It starts where the game's cursor stands
// when the program starts, the top left corner, and a recording counts its moves from there too.
constexpr int32_t kScriptPointerWidth = 640, kScriptPointerHeight = 480;
struct ScriptPointer {
    int32_t x = 0, y = 0;
    uint32_t buttons = 0; // bit 0 the left button, bit 1 the right, as the entries number them
    // Moves by (dx, dy) as far as the window lets it; the move made in `madeX` and `madeY`.
    void Move(int32_t dx, int32_t dy, int32_t* madeX, int32_t* madeY);
    void Press(int32_t button, bool down);
};

// Whether a wait-file entry's file is there: the timeline goes on past it.
bool ScriptWaitIsOver(const ScriptEntry& wait);

// What a state entry does: the game installs its front end's request; without one it does nothing.
using ScriptStateHook = void (*)(int32_t state);
void SetScriptStateHook(ScriptStateHook hook);
void RunScriptStateHook(int32_t state);

} // namespace plat
