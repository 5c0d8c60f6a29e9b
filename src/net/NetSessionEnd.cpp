/*
 * Ends the network session in order: the local side's quit goes out first, then a bounded wait for
 * the session to drain, then the session's deletion, and the session service closes last.
 */
#include "net/NetSessionEnd.h"

#include <cstdint>

#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "platform/clock/Clock.h"
#include "sides/HumanPlayer.h"
#include "world/MissionLink.h"

namespace {

constexpr uint32_t kEndWaitMs = 2000;
constexpr uint32_t kEndPollMs = 30;

} // namespace

void EndNetSession() {
    if (gNetworkGame && gNetSession) {
        const uint32_t start = plat::NowMs();
        uint32_t lastPoll = start;
        // The unsigned difference keeps the two-second limit right even when the millisecond count
        // wraps past zero during the wait.
        while (!gNetSession->IsDrained() && plat::NowMs() - start < kEndWaitMs) {
            if (plat::NowMs() - lastPoll > kEndPollMs) {
                gNetSession->ReceiveAll();
                lastPoll = plat::NowMs();
            }
            plat::SleepMs(1);
        }
    }
    delete gNetSession;
    gNetSession = nullptr;
}

void LeaveNetworkGameAtExit() {
    if (gNetSession) {
        // The quit as the pause menu's exit sends it, unless the side's own is already on its way.
        HumanPlayer* local = LocalHumanSide();
        if (gNetworkGame && local && local->m_present && !gNetSession->IsFinished()) local->QuitAtExit();
        EndNetSession();
    }
    if (gDirectPlay) gDirectPlay->Close();
}
