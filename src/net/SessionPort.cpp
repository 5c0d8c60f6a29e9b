/*
 * Holds the installed session port and hands it to the session code.
 */
#include "net/SessionPort.h"

#include "frame/Installed.h"

static Installed<SessionPort> gSessionPort;

SessionPort& SessionMission() {
    return gSessionPort.Get();
}

void SetSessionPort(SessionPort* port) {
    gSessionPort.Set(port);
}
