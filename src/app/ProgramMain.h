#pragma once

// What both programs do in main: set the platform up (SDL by default; HALVOREN_BACKEND=headless runs
// with no window, a tick a frame, drawing only every HALVOREN_DRAW_EVERY-th mission frame;
// HALVOREN_SCRIPT then gives its timeline), run the game's start-up and end the process
// with its code. An unknown backend or a window with no display is refused with a text on stderr, a
// window outside the game data also with the failure box; the last line is the full exit code, as at
// every end. Never returns.
[[noreturn]] void RunProgram(int argc, char** argv);
