#pragma once
// The sample level played on the headless backend as a player plays it: a frame a tick, keys pressed
// by a script from the first mission frame on, and the world's checksum taken every 128th tick, which
// a second process of the same test compares.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StartUpFixture.h"
#include "frame/AppState.h"
#include "mission/GridFile.h"
#include "net/NetSession.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"

struct SampleLevelRun : StartUpFixture {
    static constexpr int32_t kChecksumEvery = 128;

    // What one run does besides the keys: `ready` holds the looks back (and the keys with them) until
    // the mission has what they need besides the local Wraith; `start` runs once, at the frame the
    // keys count from; `look` runs every frame after that while `ready` holds.
    struct Play {
        const char* keys = "";
        uint32_t mostMs = 0; // from the first looked-at frame to the quit
        std::function<bool()> ready = [] { return true; };
        std::function<void()> start = [] {};
        std::function<void()> look = [] {};
    };

    std::vector<int32_t> sums;
    bool scripted = false;

    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        h->m_drawEvery = 0;
        return true;
    }

    static Wraith* LocalWraith() {
        HumanPlayer* side = LocalHumanSide();
        return side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
    }

    // Runs the program with `args` (by default the sample level from the command line) until it quits;
    // its exit code.
    int32_t RunMission(const Play& play, std::vector<std::string> args = {"sahara.lfl"}) {
        int32_t next = kChecksumEvery;
        std::function<void()> sample = [&] {
            if (gGamePhase == kPhaseMission && LocalWraith() && play.ready()) {
                if (!scripted) {
                    // Input counts from the first drawn mission frame on.
                    scripted = true;
                    h->DrawNextFrame();
                    if (!h->AddScript(play.keys)) ADD_FAILURE() << "the keys do not read";
                    h->At(play.mostMs, [] { plat::GameWindow().PostQuit(0); });
                    play.start();
                }
                play.look();
                if (gCurrentTick >= next) {
                    sums.push_back(ComputeWorldChecksum());
                    next += kChecksumEvery;
                }
            }
            h->At(32, sample);
        };
        h->At(0, sample);
        return Run(std::move(args));
    }
};
