#include <cstdio>

#include "audio/SoundList.h"
#include "frame/DebugPrint.h"
#include "frame/TextCopy.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/SideSessionLink.h"
#include "sides/WraithPort.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"

char gEndText[kEndTextSize] = {};
int32_t gPresentHumanCount = 0;

namespace {

constexpr int32_t kLeavingTextMs = 5000;

} // namespace

int32_t CountPresentHumanSides() {
    gPresentHumanCount = 0;
    for (int32_t side = 0; side < kSideImperium; ++side) {
        auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
        gPresentHumanCount += human && human->m_present;
    }
    return gPresentHumanCount;
}

void HumanPlayer::EndMission(int32_t succeeded, const char* text, int32_t delay, int32_t aborted) {
    if (m_quitTick != -1) return;
    m_quitTick = gCurrentTick + delay;
    m_stats.m_succeeded = succeeded;
#if PYXEN_BUILD
    (void)aborted;
    const bool tell = true;
#else
    m_stats.m_aborted = aborted;
    if (WraithAlive()) Wraiths().BeginDeparture(m_wraith);
    const bool tell = IsLocal();
#endif
    if (!tell) return;
    CopyTextInto(gEndText, kEndTextSize, text ? text : "");
    DebugPrint("Player %d ends the mission at tick %d: %s (%s)\n", m_side, gCurrentTick,
               succeeded ? "succeeded" : "failed", gEndText);
    if (delay > 0) {
        LocalScreen().PlaySound(succeeded ? kSoundSucceeded : kSoundFailed);
        LocalScreen().LocalText(succeeded ? "Mission succeeded!" : "Mission failed!");
#if PYXEN_BUILD
        DebugPrint("Player %d set time to die to %d at tick %d\n", m_side, m_quitTick, gCurrentTick);
#endif
    } else {
        QueueCommand(kCommandQuit);
        m_quitQueued = 1;
    }
}

void HumanPlayer::AbortMission() {
#if PYXEN_BUILD
    EndMission(0, "Mission Aborted.", 0, 0);
#else
    CopyTextInto(gEndText, kEndTextSize, "Mission Aborted.");
    QueueCommand(kCommandQuit);
    m_quitQueued = 1;
#endif
}

void HumanPlayer::QuitAtExit() {
    if (m_quitQueued) return;
    AbortMission();
    // The earlier build's abort is an end, which a pending end with a delay passes over: its quit
    // would only be sent at the end's tick, after this machine is gone.
    if (!m_quitQueued) {
        QueueCommand(kCommandQuit);
        m_quitQueued = 1;
    }
}

// Everything but the texts and the loop's end happens alike on every machine.
void HumanPlayer::Quit() {
    DebugPrint("Player %d handling quit tick at time %d\n", m_side, gCurrentTick);
    if (!m_present) return;
    SideSession().DestroySidePlayer(m_side);
    m_present = 0;
    if (IsLocal()) {
        Mission().LeaveLoop();
        return;
    }
    // The name is a player's own text: it fills the format once and is never read as one.
    char text[kNameLength + 64];
#if PYXEN_BUILD
    const bool left = m_dropped || WraithAlive();
    std::snprintf(text, sizeof text, left ? "Player \"%s\" left the game" : "Player \"%s\" was defeated",
                  m_name);
    LocalScreen().LocalText(text);
    if (WraithAlive()) m_wraith->Die(nullptr);
#else
    const char* format = m_dropped               ? "Network Error: Player \"%s\" dropped"
                         : m_stats.m_aborted > 0 ? "Player \"%s\" left the game"
                         : m_stats.m_succeeded   ? "Player \"%s\" accomplished objective"
                                                 : "Player \"%s\" was defeated";
    std::snprintf(text, sizeof text, format, m_name);
    LocalScreen().ShowCenterText(kLeavingTextMs, text);
    if (WraithAlive() && !Wraiths().IsDeparting(m_wraith)) Wraiths().BeginDeparture(m_wraith);
#endif
    // Only this machine's side is left: it goes on alone as its own host.
    if (--gPresentHumanCount == 1) SideSession().GoOnAlone();
}
