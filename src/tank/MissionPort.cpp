/*
 * Holds the one mission port in use, for MissionKeys to hand out.
 */
#include "tank/MissionPort.h"

#include "frame/Installed.h"

namespace {
constinit Installed<MissionPort> gMissionPort;
} // namespace

MissionPort& MissionKeys() {
    return gMissionPort.Get();
}

void SetMissionPort(MissionPort* port) {
    gMissionPort.Set(port);
}
