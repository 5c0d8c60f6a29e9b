/*
 * Three start-up calls with empty bodies; calling them changes nothing.
 */
#include "frame/StartUpServicesStub.h"

#include "frame/ShellLoop.h"
#include "platform/window/Window.h"

void CreateKeyNavList() {}
void DestroyKeyNavList() {}

void StartHiddenScreen() {}
