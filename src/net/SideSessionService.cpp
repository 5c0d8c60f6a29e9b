/*
 * Passes a human side's quit on to the network session, or ends that session so that the game goes
 * on locally.
 */
#include "net/SideSessionService.h"

#include "net/NetSession.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"

namespace {
SideSessionService gService;
} // namespace

void InstallSideSessionLink() {
    SetSideSessionLink(&gService);
}

void SideSessionService::DestroySidePlayer(int32_t side) {
    if (gNetSession) gNetSession->DestroySidePlayer(side);
}

void SideSessionService::GoOnAlone() {
    delete gNetSession;
    gNetSession = nullptr;
    gNetworkGame = 0;
    gIsHost = 1;
    // Without a local player the host side keeps its old value.
    if (gLocalPlayer) gHostSide = gLocalPlayer->m_side;
}
