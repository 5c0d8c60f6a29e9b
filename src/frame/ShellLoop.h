#pragma once
#include <cstdint>

#include "platform/window/Window.h"

class Control;

extern int32_t gQuitRequested;
extern int32_t gButtonHeld;
extern Control* gCapturedControl;
extern int32_t gStartedWithLevel;
extern char gLevelFileName[72]; // the level argument (63 characters at most) and ".lfl"
extern int32_t gCursorShown;
extern int32_t gAppActive;

// The front end's loop: makes the window, dispatcher and shell, then drains messages, routes input,
// ticks and redraws until the player quits.
void RunShell(void* module, int32_t zero, const char* levelArg);
void RouteInputMessage(plat::Msg message);
int32_t PumpMessages(); // 1 when something was waiting (and all of it was handled)
intptr_t MainWndProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
