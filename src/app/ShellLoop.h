#pragma once
#include <cstdint>

#include "frame/InputRouting.h"
#include "frontend/Shell.h" // gStartedWithLevel, gLevelFileName
#include "platform/window/Window.h"

// The front end's loop: makes the window, dispatcher and shell, then drains messages, routes input,
// ticks and redraws until the player quits.
void RunShell(void* module, int32_t zero, const char* levelArg);
intptr_t MainWndProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
