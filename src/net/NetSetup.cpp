/*
 * Puts the shared player and session globals into the state for single-machine play and takes them
 * back out, either for the local side alone or, when a session closes, for the four human sides.
 */
#include "net/NetSetup.h"

#include "frame/AppState.h"
#include "frame/Settings.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "world/MissionLink.h"

namespace {

constexpr int32_t kHumanSideCount = 4;
constexpr int32_t kNoHostSide = -1;

} // namespace

void NetSetupLocal() {
    gNetworkGame = 0;
    SetupLink().ClearLevel();
    auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
    gLocalPlayer = local;
    gLocalDpid = -1;
    if (local) local->SetIdentity(gLocalDpid, gPlayerName, gPlayerName);
    gIsHost = 1;
    gGamePhase = kPhaseSingleMachine;
    gHostSide = 0;
}

void NetTeardownLocal() {
    SetupLink().ClearLevel();
    if (auto* local = LocalHumanSide()) local->ClearIdentity();
    gLocalPlayer = nullptr;
}

void NetCloseSession() {
    if (gDirectPlay) gDirectPlay->Close();
    // Only entries 0 to 3 of the player table are cast to HumanPlayer; a null entry is skipped.
    for (int32_t side = 0; side < kHumanSideCount; ++side) {
        if (auto* human = static_cast<HumanPlayer*>(gPlayerTable[side])) {
            human->ClearIdentity();
            human->m_seatOpen = 1;
        }
    }
    SetupLink().ClearLevel();
    gLocalPlayer = nullptr;
    // No side hosts now, so host lookups must expect -1.
    gHostSide = kNoHostSide;
    gIsHost = 0;
    gGamePhase = kPhaseNotConnected;
}
