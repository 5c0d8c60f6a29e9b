/*
 * Opens the chosen provider's session service and carries the connection screens' buttons from a
 * click to a joined session. Hosting does it in one call, while joining takes two: ChooseJoin
 * opens the service, and JoinChosenSession later uses that same open service with the session
 * picked from the list. Both routes reset the shared set-up state before they create or join a
 * session, and both finish in JoinSession. Each step returns 0 or 1, which Answer turns into a
 * sound and, on success, the next shell state.
 */
#include "net/SessionLayer.h"

#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/EventDispatcher.h"
#include "frame/Settings.h"
#include "net/NetSession.h"
#include "net/SetupLink.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

std::unique_ptr<plat::SessionService> gDirectPlay;
int32_t gLocalDpid = -1;
int32_t gLinkSpeed = 0;
int32_t gLatency = kDefaultLatencyMs;
int32_t gVersionWord = 0;
char gSessionName[kSessionNameBytes] = "";
bool gProviderChosen = false;
plat::Guid gSelectedProvider;
bool gSessionChosen = false;
plat::Guid gSelectedSession;

namespace {

constexpr int32_t kShellReceiver = 69;
constexpr int32_t kGoToState = 1000;
constexpr int32_t kAvailableGamesState = 14;
constexpr int32_t kPlayerSetupState = 15;
constexpr int32_t kHumanSideCount = 4;

HumanPlayer* HumanSide(int32_t side) {
    return static_cast<HumanPlayer*>(gPlayerTable[side]);
}

} // namespace

void ReleaseDirectPlay() {
    if (gDirectPlay) gDirectPlay->Close();
    gDirectPlay.reset();
}

bool OpenChosenProvider() {
    // The old service goes first, so a failed open leaves gDirectPlay null rather than the earlier
    // connection.
    ReleaseDirectPlay();
    if (!gProviderChosen || !plat::Sessions()) return false;
    gDirectPlay = plat::Sessions()->Open(gSelectedProvider);
    return gDirectPlay != nullptr;
}

void ResetSessionSetup() {
    gGamePhase = kPhaseNotConnected;
    SetupLink().ClearLevel();
    gHostSide = 0;
    for (int32_t side = 0; side < kHumanSideCount; ++side)
        if (HumanPlayer* human = HumanSide(side)) human->m_seatOpen = 1;
    SetupLink().SetFunds(0, 0);
}

void ReadSessionCaps(int32_t hostAllowed) {
    gVersionWord = 0;
    plat::SessionCaps caps = gDirectPlay ? gDirectPlay->Caps() : plat::SessionCaps{};
    gLatency = caps.latencyMs ? static_cast<int32_t>(caps.latencyMs) : kDefaultLatencyMs;
    // A cap of 288 hundreds gives 28800.
    gLinkSpeed = static_cast<int32_t>(caps.hundredsOfBaud * 100);
    // The flag is only raised here; a call with 0 leaves the role its caller has already set.
    if (hostAllowed && caps.isHost) gIsHost = 1;
}

int32_t PlayerIndexFromDpid(int32_t dpid) {
    for (int32_t side = 0; side < kHumanSideCount; ++side) {
        HumanPlayer* human = HumanSide(side);
        // The id counts only while the side is present.
        if (human && human->m_present && human->m_netId == dpid) return side;
    }
    return -1;
}

void PlaySessionSound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

void SendSessionShellState(int32_t state) {
    if (gDispatcher) gDispatcher->Send(kShellReceiver, kGoToState, state);
}

int32_t ChooseJoin() {
    if (!gPlayerName[0] || !OpenChosenProvider()) return 0;
    gIsHost = 0;
    return 1;
}

int32_t CreateHostedSession() {
    if (!gSessionName[0] || !OpenChosenProvider()) return 0;
    ResetSessionSetup();
    gIsHost = 1;
    if (!gDirectPlay->Create(gSessionName, plat::kSessionMaxPlayers, true, kApplicationGuid)) return 0;
    gDirectPlay->AllowNewPlayers(true);
    SetupLink().ClearOverrides();
    ReadSessionCaps(0);
    return JoinSession();
}

int32_t JoinChosenSession() {
    ResetSessionSetup();
    gIsHost = 0;
    // The service must still be there from ChooseJoin, and a session must have been picked in the
    // list.
    if (!gDirectPlay || !gSessionChosen || !gDirectPlay->Join(gSelectedSession, kApplicationGuid)) {
        gGamePhase = kPhaseNotConnected;
        return 0;
    }
    SetupLink().ClearOverrides();
    ReadSessionCaps(0);
    if (JoinSession()) return 1;
    gDirectPlay->Close();
    // Records received during the wait may already have seated players, so each human side is
    // emptied after a refused or failed join.
    for (int32_t side = 0; side < kHumanSideCount; ++side)
        if (HumanPlayer* human = HumanSide(side)) human->ClearIdentity();
    gGamePhase = kPhaseNotConnected;
    return 0;
}

static int32_t Answer(int32_t done, int32_t nextState) {
    PlaySessionSound(done ? kSoundClick : kSoundShellCancel);
    if (done) SendSessionShellState(nextState);
    return 1;
}

int32_t OnJoinButton(BitmapButton*, int32_t, int32_t) {
    return Answer(ChooseJoin(), kAvailableGamesState);
}

int32_t OnCreateSession(BitmapButton*, int32_t, int32_t) {
    return Answer(CreateHostedSession(), kPlayerSetupState);
}

int32_t OnJoinSession(BitmapButton*, int32_t, int32_t) {
    return Answer(JoinChosenSession(), kPlayerSetupState);
}
