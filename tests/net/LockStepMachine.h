#pragma once
// One machine of a network game in a process of its own: the whole program on the headless backend,
// started by a lobby, over ENet on 127.0.0.1. The set-up is driven as its players would (the host
// chooses the sample level once all its players are in and launches once everyone is ready); in the mission
// the machine plays its player's own key timeline and prints what a test compares:
//   PORT <n>         the host's session is up, on the port the system gave it (joiners go there)
//   PLAYERS <n>, READY, LAUNCHED   the set-up's steps
//   PARTS <tick> ... the parts of each consistency sum (random index, each side's, the seen squares)
//   LOG <text>       the lines of the debug print the test looks for (checksums, drops, failures)
//   HOST <tick>      this machine took over hosting
//   PAUSED <tick>, RESUMED <tick>
//   HELD <tick>      as the game resumes: the last tick seen while it was paused
//   MOVED a b c d    at the last tick, 1 for each side whose Wraith was seen away from its start
//                    (a Wraith that dies comes back there)
//   KILLED <tick> sent <tick>   this machine dies here (a slow frame may have run past the tick it
//                    was given), and the tick of the last command it had made (none later can be heard)
//   CLOSED <tick> sent <tick>   this machine's window is closed here, as its player closes it (the
//                    program then ends as it does on that road, with its exit code)
//   DONE <tick>      the last tick is reached; it plays on until the test's stop file appears.
//   MARGIN silence <ticks> step <ticks>   with DONE: how near the game came to a drop for silence,
//                    the widest gap seen between this machine's clock and a live peer's latest command
//                    (a drop comes past NetSession::kSilentTicks), and the longest single step of its
//                    clock in the mission (a machine left without the processor jumps on by that much)
//   LEFT <tick> state <n>   the mission ended on this machine before the stop, and the shell went on
//                           to state n
//   STATE, BOX       the shell's states and the message boxes, for a failure's story
// HALVOREN_LOCKSTEP_ALLDEBUG=1 passes on every line of the debug print as "DBG <text>".
//
// The four machines share one clock: real time since a common start, sped up by a whole factor, so
// that a long game fits the test's time. Each machine's virtual clock is held to it: a step past the
// shared time waits for it, and a machine that fell behind jumps to it, as a slow machine's clock does.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "../EndedProcess.h"
#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/EventDispatcher.h"
#include "frame/ListButton.h"
#include "frontend/MultiplayerScreens.h"
#include "mission/LevelOverrides.h"
#include "mission/SessionSetupLink.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/net/MeshSession.h"
#include "platform/net/sdl/EnetTransport.h"
#include "platform/process/Process.h"
#include "sides/HumanPlayer.h"
#include "startup/StartUpFixture.h"
#include "world/BasicObject.h"
#include "world/MissionLink.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace nettest {

// What the parent gives each machine, through the environment.
struct MachineOrders {
    std::string role;  // "host", "J1", "J2", "J3"
    std::string root;  // the game folder
    int64_t epochMs;   // the shared clock's start, on the system's steady clock
    int32_t speed;     // how much faster than real time the shared clock runs
    int32_t lastTick;  // DONE from this tick on
    int32_t killTick;  // 0, or the tick at which this machine is killed
    int32_t closeTick; // 0, or the tick at which this machine's window is closed
    int32_t pauseTick; // 0, or the tick at which this machine asks for a pause, and then a resume
    std::string keys;  // the player's timeline, from the first mission frame
    int32_t players;   // the host chooses the level once this many are in (four unless given)
    int32_t lives;     // 0, or the lives a joiner buys itself before it says it is ready

    static bool Read(MachineOrders* o) {
        const char* role = std::getenv("HALVOREN_LOCKSTEP_ROLE");
        if (!role) return false;
        auto number = [](const char* name) {
            const char* text = std::getenv(name);
            return text ? std::atoll(text) : 0;
        };
        o->role = role;
        o->root = std::getenv("HALVOREN_LOCKSTEP_ROOT") ? std::getenv("HALVOREN_LOCKSTEP_ROOT") : "";
        o->epochMs = number("HALVOREN_LOCKSTEP_EPOCH");
        o->speed = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_SPEED"));
        o->lastTick = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_TICKS"));
        o->killTick = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_KILL"));
        o->closeTick = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_CLOSE"));
        o->pauseTick = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_PAUSE"));
        o->keys = std::getenv("HALVOREN_LOCKSTEP_KEYS") ? std::getenv("HALVOREN_LOCKSTEP_KEYS") : "";
        o->lives = static_cast<int32_t>(number("HALVOREN_LOCKSTEP_LIVES"));
        o->players = std::getenv("HALVOREN_LOCKSTEP_PLAYERS")
                         ? static_cast<int32_t>(number("HALVOREN_LOCKSTEP_PLAYERS"))
                         : NetSession::kSides;
        return o->speed > 0 && o->lastTick > 0 && !o->root.empty();
    }
};

inline int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The mission's own link, which also prints the parts of every consistency sum before it is taken:
// where two machines part, these say which side's state did.
class SumPartsLink final : public MissionLink {
public:
    explicit SumPartsLink(MissionLink& mission) : m_mission(mission) {}
    void SendCommand(const CommandNode* command) override { m_mission.SendCommand(command); }
    void RunScripts() override { m_mission.RunScripts(); }
    void SendChecksum() override {
        std::string parts =
            "PARTS " + std::to_string(gCurrentTick) + " random " + std::to_string(gRandomIndex);
        for (Player* side : gPlayerTable)
            parts += " " + (side && side->m_active ? std::to_string(side->Checksum()) : std::string("-"));
        parts += " seen " + std::to_string(VisibilityGridChecksum());
        std::printf("%s\n", parts.c_str());
        m_mission.SendChecksum();
    }
    void LeaveLoop() override { m_mission.LeaveLoop(); }

private:
    MissionLink& m_mission;
};

class LockStepMachine : public StartUpFixture {
protected:
    static constexpr uint32_t kLookMs = 32;        // the driver looks once a tick
    static constexpr uint32_t kPauseHeldMs = 1000; // the asker's pause lasts this long
    static constexpr float kMovedFar = 32.0f;      // a sixteenth of a cell from the start
    static constexpr int32_t kSides = NetSession::kSides;

    MachineOrders m_orders;
    bool m_host = false;
    bool m_portSaid = false, m_levelChosen = false, m_ready = false, m_launched = false;
    bool m_inMission = false, m_wasHost = false;
    bool m_pauseAsked = false, m_resumeAsked = false, m_sawPause = false, m_done = false, m_closed = false;
    uint32_t m_pausedAtMs = 0;
    int32_t m_heldTick = 0;
    uint32_t m_pauseHeldMs = kPauseHeldMs;
    size_t m_debugSeen = 0;
    int32_t m_players = 0;
    size_t m_boxesSeen = 0;
    int32_t m_state = -1;
    float m_start[kSides][2] = {};
    bool m_moved[kSides] = {};
    std::unique_ptr<SumPartsLink> m_link;
    int32_t m_widestSilence = 0;
    int32_t m_tickSeen = 0, m_longestStep = 0;

    uint32_t SharedMs() const {
        return static_cast<uint32_t>((SteadyMs() - m_orders.epochMs) * m_orders.speed);
    }

    // Holds the virtual clock to the shared one at every step it takes.
    void PaceTheClock() {
        h->m_clock.Set(SharedMs());
        auto before = h->m_clock.m_onAdvance;
        h->m_clock.m_onAdvance = [this, before](uint32_t now) {
            const uint32_t shared = SharedMs();
            const int32_t ahead = static_cast<int32_t>(now - shared);
            if (ahead > 0)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(int64_t{ahead} * 1000 / m_orders.speed));
            else if (ahead < 0)
                h->m_clock.Set(shared);
            if (m_inMission) m_longestStep = std::max(m_longestStep, WallClockTick() - m_tickSeen);
            m_tickSeen = WallClockTick();
            if (before) before(h->m_clock.NowMs());
        };
    }

    // What a machine does as its mission begins, and at each look while the game is paused.
    virtual void MissionBegins() {}
    virtual void WhilePaused() {}

    static HumanPlayer* Side(int32_t side) { return dynamic_cast<HumanPlayer*>(gPlayerTable[side]); }
    static int32_t Players() {
        int32_t n = 0;
        for (int32_t side = 0; side < kSides; ++side) n += Side(side) && Side(side)->m_present;
        return n;
    }

    static void Say(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    void PassOnDebugTexts() {
        static const char* const kWanted[] = {"Checksum at tick", "Bad Checksum", "Dumping player",
                                              "Failed dead guy",  "Quitting c/o", "Player "};
        for (; m_debugSeen < h->m_debugTexts.size(); ++m_debugSeen) {
            std::string text = h->m_debugTexts[m_debugSeen];
            while (!text.empty() && text.back() == '\n') text.pop_back();
            if (std::getenv("HALVOREN_LOCKSTEP_ALLDEBUG")) Say("DBG " + text);
            for (const char* wanted : kWanted)
                if (text.rfind(wanted, 0) == 0) Say("LOG " + text);
        }
    }

    // The port the host's session listens on, once it is up; 0 before.
    static uint16_t SessionPort() {
        auto* mesh = dynamic_cast<plat::MeshSession*>(gDirectPlay.get());
        auto* enet = mesh ? dynamic_cast<plat::EnetTransport*>(&mesh->Transport()) : nullptr;
        return enet ? enet->BoundPort() : 0;
    }

    void SetUpStep() {
        if (m_host && !m_portSaid && SessionPort() != 0) {
            m_portSaid = true;
            Say("PORT " + std::to_string(SessionPort()));
        }
        if (gShell && gShell->CurrentState() != m_state) {
            m_state = gShell->CurrentState();
            Say("STATE " + std::to_string(m_state));
        }
        if (Players() != m_players) {
            m_players = Players();
            Say("PLAYERS " + std::to_string(m_players));
        }
        if (m_host && !m_levelChosen && Players() == m_orders.players) {
            // The level list dropped open as the screen showed: closed as a click off it does, so that
            // the screen takes the launch's change of state.
            if (gDispatcher) gDispatcher->Send(kSetupLevelDropDown, kListButtonClose, 0);
            ChooseSetupLevel("sahara.lfl");
            m_levelChosen = true;
        }
        if (!m_host && !m_ready && SetupLink().LevelName()[0]) {
            // As the customize screen does: the side's own set-up record, sent with the ready flag.
            if (int32_t* record = m_orders.lives > 0 && LocalHumanSide()
                                      ? SetupLink().SetupRecord(LocalHumanSide()->m_side)
                                      : nullptr)
                record[kSetupLives] = m_orders.lives;
            SetLocalReady(1);
            m_ready = true;
            Say("READY");
        }
        if (m_host && m_levelChosen && !m_launched && gSetup.launchAllowed) {
            m_launched = LaunchSetup() != 0;
            if (m_launched) Say("LAUNCHED");
        }
    }

    // Seen at each look while the game runs: the frame's receipt may follow it, so the silence is at
    // most this wide.
    void NoteSilence(int32_t localSide) {
        for (int32_t side = 0; side < kSides && gNetSession && !gPaused; ++side) {
            const int32_t heard = gNetSession->HighestCommandTick(side);
            if (side != localSide && Side(side) && Side(side)->m_present && !gNetSession->IsDropped(side) &&
                heard > 0)
                m_widestSilence = std::max(m_widestSilence, WallClockTick() - heard);
        }
    }

    void MissionStep() {
        auto* local = LocalHumanSide();
        if (!m_inMission) {
            if (!local || !local->m_wraith || !gNetSession) return;
            m_inMission = true;
            m_wasHost = gIsHost != 0;
            for (int32_t side = 0; side < kSides; ++side)
                if (Side(side) && Side(side)->m_wraith) {
                    m_start[side][0] = Side(side)->m_wraith->m_position[0];
                    m_start[side][1] = Side(side)->m_wraith->m_position[2];
                }
            if (!h->AddScript(m_orders.keys)) Say("BADKEYS");
            // One frame shown, as a player's window shows them: the mission takes key presses
            // from its first frame on.
            h->DrawNextFrame();
            m_link = std::make_unique<SumPartsLink>(Mission());
            SetMissionLink(m_link.get());
            Say("SIDE " + std::to_string(local->m_side));
            MissionBegins();
        }
        const int32_t tick = gCurrentTick;
        NoteSilence(local->m_side);
        if (m_orders.killTick && tick >= m_orders.killTick) {
            Say("KILLED " + std::to_string(tick) + " sent " + std::to_string(gNetSession->LastCommandTick()));
            raise(SIGKILL);
        }
        if (m_orders.closeTick && tick >= m_orders.closeTick && !m_closed) {
            m_closed = true;
            Say("CLOSED " + std::to_string(tick) + " sent " + std::to_string(gNetSession->LastCommandTick()));
            // The program's own end on this road: its at-exit handlers, then the process's exit.
            plat::SetTerminateThrows(false);
            h->CloseAt(0);
        }
        if (gIsHost && !m_wasHost) {
            m_wasHost = true;
            Say("HOST " + std::to_string(tick));
        }
        if (m_orders.pauseTick && tick >= m_orders.pauseTick && !m_pauseAsked && gNetSession) {
            m_pauseAsked = true;
            gNetSession->RequestPause();
        }
        if (gPaused && !m_sawPause) {
            m_sawPause = true;
            m_pausedAtMs = plat::NowMs();
            Say("PAUSED " + std::to_string(tick));
        }
        if (gPaused) {
            m_heldTick = tick;
            WhilePaused();
        }
        if (m_sawPause && m_pauseAsked && !m_resumeAsked && plat::NowMs() - m_pausedAtMs >= m_pauseHeldMs) {
            m_resumeAsked = true;
            gNetSession->RequestResume(0);
        }
        if (m_sawPause && !gPaused) {
            m_sawPause = false;
            Say("HELD " + std::to_string(m_heldTick));
            Say("RESUMED " + std::to_string(tick));
        }
        for (int32_t side = 0; side < kSides; ++side) {
            const BasicObject* w = Side(side) ? Side(side)->m_wraith : nullptr;
            if (w && std::hypot(w->m_position[0] - m_start[side][0], w->m_position[2] - m_start[side][1]) >
                         kMovedFar)
                m_moved[side] = true;
        }
        if (!m_done && tick >= m_orders.lastTick) {
            m_done = true;
            std::string moved = "MOVED";
            for (int32_t side = 0; side < kSides; ++side) moved += m_moved[side] ? " 1" : " 0";
            Say(moved);
            Say("DONE " + std::to_string(tick));
            Say("MARGIN silence " + std::to_string(m_widestSilence) + " step " +
                std::to_string(m_longestStep));
        }
    }

    void Drive() {
        PassOnDebugTexts();
        for (; m_boxesSeen < h->m_boxes.size(); ++m_boxesSeen) Say("BOX " + h->m_boxes[m_boxesSeen].text);
        if (gGamePhase == kPhaseMission)
            MissionStep();
        else if (m_inMission) {
            Say("LEFT " + std::to_string(gCurrentTick) + " state " +
                std::to_string(gShell ? gShell->CurrentState() : -1));
            EndLikeTheProgram();
        } else
            SetUpStep();
        if (std::filesystem::exists(std::filesystem::path(m_orders.root) / "stop")) {
            Say("END");
            EndLikeTheProgram();
        }
        h->At(kLookMs, [this] { Drive(); });
    }

    // The whole run of this machine; it never returns.
    void RunMachine() {
        ProcessEndScope leftBehind;
        StartWith(m_orders.root);
        SetDebugLog(true); // the consistency sums are written to the developer's log
        h->m_drawEvery = 0;
        h->m_idleStepMs = 1;
        if (!plat::StartSdlNet()) {
            Say("NONET");
            EndLikeTheProgram();
        }
        m_host = m_orders.role == "host";
        PaceTheClock();
        h->At(0, [this] { Drive(); });
        Run({});
        Say("LEFT " + std::to_string(gCurrentTick));
        EndLikeTheProgram();
    }
};

} // namespace nettest
