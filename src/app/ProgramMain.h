#pragma once

// What both programs do in main: set the platform up (SDL by default; HALVOREN_BACKEND=headless runs
// with no window, a tick a frame, drawing only every HALVOREN_DRAW_EVERY-th mission frame;
// HALVOREN_SCRIPT then gives its timeline), run the game's start-up and end the process
// with its code. An unknown backend, a window with no display or outside the game data is refused with
// a text on stderr. Never returns.
[[noreturn]] void RunProgram(int argc, char** argv);
