/*
 * Holds the mission link in use and the network-game flag.
 */
#include "world/MissionLink.h"

#include "frame/Installed.h"

int32_t gNetworkGame = 0;

namespace {
constinit Installed<MissionLink> gMissionLink;
} // namespace

MissionLink& Mission() {
    return gMissionLink.Get();
}

void SetMissionLink(MissionLink* link) {
    gMissionLink.Set(link);
}
