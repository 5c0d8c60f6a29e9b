// The set-up messages over arbitrary bytes, on a host and on a client of a three-player set-up:
// whatever the peers send (set-up types, session messages), no machine ends or crashes, and what the
// set-up keeps stays within its bounds.
// Input: one byte (even: this machine hosts; odd: it is the client of side 1), then messages, each as
// one byte sender (0 the session itself, 1-3 the three players, 4 a stranger), one byte length, the
// bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/AppState.h"
#include "frame/Display.h"
#include "mission/LevelOverrides.h"
#include "mission/SessionSetupLink.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupMessages.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tests/net/RecordingSession.h"

namespace {

constexpr uint32_t kIds[] = {0, 100, 101, 102, 999};

HumanPlayer& Human(int32_t side) {
    return *static_cast<HumanPlayer*>(gPlayerTable[side]);
}

void Seat(bool host) {
    const char* names[] = {"HOST", "ME", "OTHER"};
    for (int32_t side = 0; side < 4; ++side) {
        Human(side).ClearIdentity();
        Human(side).m_seatOpen = 1;
        InitPlayerSetupRecord(side);
        gMessageLines[side][0] = 0;
    }
    for (int32_t side = 0; side < 3; ++side)
        Human(side).SetIdentity(static_cast<int32_t>(kIds[side + 1]), names[side], names[side]);
    gSetup = SetupFlags{};
    gNetworkGame = 1;
    gIsHost = host ? 1 : 0;
    gHostSide = 0;
    gGamePhase = kPhaseJoined;
    gLocalDpid = static_cast<int32_t>(kIds[host ? 1 : 2]);
    gLocalPlayer = &Human(host ? 0 : 1);
    gDirectPlay = std::make_unique<RecordingSession>();
    SetGameOption(kOptionViewDistance, 14000);
    SetGameOption(kOptionSmokePuffs, 1);
}

void CheckBounds() {
    for (int32_t side = 0; side < 4; ++side) {
        if (std::memchr(gMessageLines[side], 0, kMessageLineBytes) == nullptr) std::abort();
        if (std::memchr(Human(side).m_name, 0, kNameLength) == nullptr) std::abort();
        for (int32_t i = kSetupFreeSoldiers; i <= kSetupFreeBombers; ++i) {
            const int32_t units = gLocalSetupRecords[side][i];
            if (units != kNotSet && (units < 0 || units > 9)) std::abort();
        }
    }
    const int32_t view = GetGameOption(kOptionViewDistance);
    const int32_t smoke = GetGameOption(kOptionSmokePuffs);
    if (view < 7000 || view > 20000 || smoke < 0 || smoke > 2) std::abort();
    if (gHostSide >= 4) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        CreateSides();
        InstallSessionSetupLink();
        ready = true;
    }
    if (size < 1 || size > 8192) return 0;
    Seat((data[0] & 1) == 0);
    size_t at = 1;
    while (at + 2 <= size) {
        const uint32_t sender = kIds[data[at] % 5];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* message = data + at + 2;
        if (sender == 0)
            HandleSetupSystemMessage(message, length);
        else
            HandleSetupMessage(sender, message, length);
        CheckBounds();
        at += 2 + length;
    }
    SetupPump();
    CheckBounds();
    gDirectPlay.reset();
    gLocalPlayer = nullptr;
    return 0;
}
