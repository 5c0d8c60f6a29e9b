#pragma once
#include <cstdint>

#include "platform/window/Window.h"

// Shell state the mission loop shares with the shell's own loop and window procedure.
extern int32_t gQuitRequested;
extern int32_t gAppActive;
// Hands a message to the input routing of the modal screens (the pause menu).
void RouteInputMessage(plat::Msg message);
