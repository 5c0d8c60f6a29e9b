/*
 * Enters this machine into an open session as a player. The host seats itself on side 0 and counts
 * as joined at once, while a client pumps set-up messages until their handlers move gGamePhase to
 * joined or refused, or the time runs out. Failures are told in a message box and return 0.
 */
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/Settings.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/clock/Clock.h"
#include "platform/process/MessageBox.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

constexpr uint32_t kJoinTimeoutMs = 20000;
constexpr int32_t kMessagesPerPass = 16;
constexpr int32_t kHumanSideCount = 4;
constexpr const char* kNetworkError = "Network Error";

enum class JoinWait { Waiting, Joined, NoRoom, OtherVersion, BadMessage };

// Writes the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void PutInt(uint8_t* at, int32_t value) {
    for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// One pass of the wait: up to 16 messages to the set-up handlers, then where the join stands.
JoinWait JoinPass() {
    if (ReceiveSetupMessages(kMessagesPerPass) < 0) return JoinWait::BadMessage;
    switch (gGamePhase) {
    case kPhaseJoined:
        return JoinWait::Joined;
    case kPhaseRefusedNoRoom:
        return JoinWait::NoRoom;
    case kPhaseRefusedVersion:
        return JoinWait::OtherVersion;
    default:
        return JoinWait::Waiting;
    }
}

// Waiting is a failure here, since it is still the outcome only when the deadline has passed.
const char* JoinFailureText(JoinWait outcome) {
    switch (outcome) {
    case JoinWait::Waiting:
        return "Could not connect: Waited too long to hear from host";
    case JoinWait::BadMessage:
        return "Could not connect: Got some messed-up-message";
    case JoinWait::NoRoom:
        return "Could not connect: No room for you in the game";
    case JoinWait::OtherVersion:
        return "Could not connect: You have different versions";
    default:
        return "Could not connect: Reason unknown";
    }
}

} // namespace

int32_t JoinSession() {
    // Set before any message is handled, because JoinPass judges by this phase: a joined phase
    // left from an earlier try would end the wait at once.
    gGamePhase = kPhaseJoining;
    ResetSetupState();
    // The options that must agree between the machines, and the version: the host lowers its own to them.
    uint8_t data[plat::kPlayerDataSize];
    PutInt(data, gViewDistance);
    PutInt(data + 4, gSmokePuffs);
    PutInt(data + 8, gDebrisOn);
    PutInt(data + 12, gVersionWord);
    // A missing connection and a refused player both give id 0 and share the failure path below.
    plat::PlayerId id = gDirectPlay ? gDirectPlay->CreatePlayer(gPlayerName, data) : 0;
    if (!id) {
        plat::ShowMessage("Could not connect to session (1).  Try again", kNetworkError,
                          plat::MessageIcon::Error);
        return 0;
    }
    gLocalDpid = static_cast<int32_t>(id);

    if (gIsHost) {
        auto* host = static_cast<HumanPlayer*>(gPlayerTable[0]);
        if (host) {
            host->SetIdentity(gLocalDpid, gPlayerName, gPlayerName);
            host->m_seatOpen = 1;
        }
        SetupLink().InitSetupRecord(0);
        gGamePhase = kPhaseJoined;
        gLocalPlayer = host;
        // The first pump tells every comer of the slots and the level.
        gSetup.slotsChanged = true;
        gSetup.levelChanged = true;
    } else {
        JoinWait outcome = JoinWait::Waiting;
        const uint32_t deadline = plat::NowMs() + kJoinTimeoutMs;
        // Each turn runs one pass and stops on the first outcome other than Waiting; at the
        // deadline, 20 seconds on, the outcome is left as Waiting.
        plat::GetClock().SpinUntil(deadline, [&] {
            outcome = JoinPass();
            return outcome != JoinWait::Waiting;
        });
        if (outcome != JoinWait::Joined) {
            // A failed join leaves every human side without an identity and with its seat open,
            // whatever the messages handled so far had put there.
            for (int32_t side = 0; side < kHumanSideCount; ++side) {
                if (auto* human = static_cast<HumanPlayer*>(gPlayerTable[side])) {
                    human->ClearIdentity();
                    human->m_seatOpen = 1;
                }
            }
            plat::ShowMessage(JoinFailureText(outcome), kNetworkError, plat::MessageIcon::Error);
            return 0;
        }
    }
    // Host and client both pass here, so neither goes on with old start flags.
    ClearSetupStartFlags();
    return 1;
}
