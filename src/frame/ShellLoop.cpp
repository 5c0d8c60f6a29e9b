/*
 * Holds the quit and active flags; routing an input message does nothing.
 */
#include "frame/ShellLoop.h"

int32_t gQuitRequested = 0;
int32_t gAppActive = 1;

void RouteInputMessage(plat::Msg) {}
