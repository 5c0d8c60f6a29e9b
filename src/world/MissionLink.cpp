#include "world/MissionLink.h"

int32_t gNetworkGame = 0;

namespace {
MissionLink gNoMission;
MissionLink* gMissionLink = &gNoMission;
} // namespace

MissionLink& Mission() {
    return *gMissionLink;
}

void SetMissionLink(MissionLink* link) {
    gMissionLink = link ? link : &gNoMission;
}
