#pragma once
#include <cstdint>

#include "platform/window/Window.h"

class Control;

extern int32_t gButtonHeld;
extern Control* gCapturedControl;

// Hands a window message to the screens: the window's position to the application window, keys
// and mouse events to the dispatcher.
void RouteInputMessage(plat::Msg message);
// Drains the queue without routing input. 1 when something was waiting (and all of it was handled).
int32_t PumpMessages();
