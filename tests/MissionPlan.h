#pragma once
// The sample mission's plans, played by looking at the mission each tick and written down as the keys
// they pressed: the win (drive, buy, call in, wait for the tanks, grab) and the loss by lives. The
// recording tests of each program play them on their own library and keep the timeline they wrote.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "platform/clock/Clock.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"

namespace missionplan {

constexpr int32_t kTickMs = 32;
constexpr int32_t kGrabBaseTick = 13;
constexpr int32_t kTankBuildings = 3, kBuyEvery = 8;
constexpr int32_t kCallInEvery = 50, kFireOn = 7, kFireOff = 3, kGrabEvery = 16;
constexpr int32_t kReviveAfter = 24, kReviveEvery = 50; // ticks after the Wraith's end, and again
constexpr int32_t kTurnDeadBand = 12;                   // angle units of 2048 a turn
constexpr int32_t kDriveWithin = 256;                   // drive on while the heading is this close
constexpr float kWaypointReached = 1500.0f, kStandOffReached = 300.0f;
struct Point {
    float x, z;
};
// Over the ridge crossing to a stand-off short of the Imperium's citadel, then onto its platform.
constexpr Point kRoute[] = {{46270, 42082}, {57462, 50194}, {62732, 53914}, {69556, 53100}, {79738, 50398}};
constexpr Point kFirstStandOff = {91900, 47150}, kStandOff = {89084, 47894};
constexpr Point kToPlatform[] = {{94158, 46976}, {101180, 47088}, {102144, 47078}};
// The loss's plan: from its start and after every revival the Wraith drives under the Imperium's
// turret that watches the base square's citadel and waits there to be destroyed, until the side's
// lives run out (nothing drawn after the first frame, so the plan steers by the simulated heading).
constexpr Point kUnderTheTurret = {29696, 36864};

struct PlanRecorder {
    std::string timeline;
    std::set<std::string> held, want;
    int32_t lastTick = -1, deadSince = -1, revivals = 0, waypoint = 0, platformPoint = 0, bought = 0;
    Citadel* base = nullptr;
    bool standing = false, lose = false;
    std::string phase;

    // The keys wanted this tick go down, the others up, each change at the next tick's start.
    void Press(plat::HeadlessHarness* h) {
        const uint32_t now = plat::NowMs() - gMissionStartTime;
        const uint32_t at = (now / kTickMs + 1) * kTickMs;
        std::set<std::string> changes;
        std::set_symmetric_difference(held.begin(), held.end(), want.begin(), want.end(),
                                      std::inserter(changes, changes.end()));
        for (const std::string& name : changes) {
            const std::string entry = std::string(want.count(name) ? "key-down:" : "key-up:") + name + "@";
            h->AddScript(entry + std::to_string(at - now));
            timeline += (timeline.empty() ? "" : ",\n") + entry + std::to_string(at);
        }
        held = want;
    }

    void Say(const std::string& now) {
        if (now == phase) return;
        phase = now;
        std::fprintf(stderr, "tick %d: %s\n", gCurrentTick, now.c_str());
    }

    static bool Near(const Wraith* w, Point to, float within) {
        const float dx = to.x - w->m_position[0], dz = to.z - w->m_position[2];
        return dx * dx + dz * dz < within * within;
    }
    // Turns toward the point, driving on while the heading is near.
    // While the Wraith is destroyed: SPACE revives it a while after its end, and again until it is
    // back. True while it waits.
    bool WaitForRevival(const Wraith* w, int32_t t) {
        if (w->m_hitPoints > 0) return false;
        Say("destroyed");
        if (deadSince < 0) deadSince = t;
        if ((t - deadSince) % kReviveEvery == kReviveAfter) want.insert("SPACE");
        return true;
    }
    void DriveTo(const Wraith* w, Point to) {
        const float dx = to.x - w->m_position[0], dz = to.z - w->m_position[2];
        const int32_t heading = static_cast<int32_t>(std::lround(std::atan2(dx, dz) * 1024.0 / M_PI)) & 0x7ff;
        const int32_t yaw = lose ? w->m_yaw : w->m_drawnYaw;
        const int32_t error = ((heading - (yaw & 0x7ff) + 1024) & 0x7ff) - 1024;
        if (error < -kTurnDeadBand) want.insert("NUM0");
        if (error > kTurnDeadBand) want.insert("RCNTRL");
        if (std::abs(error) < kDriveWithin) want.insert("UP");
    }

    // The citadel whose call-in square holds the point, else null.
    static Citadel* CitadelAt(Point p) {
        for (int32_t n = 0; n < CitadelCount(); ++n) {
            Citadel* c = CitadelByNumber(n);
            if (c && InSquare(c, p)) return c;
        }
        return nullptr;
    }
    static Citadel* ImperialCitadel() { return CitadelAt(kToPlatform[std::size(kToPlatform) - 1]); }
    static bool InSquare(Citadel* c, Point p) {
        float b[4];
        return CallInSquare(c, b) && p.x >= b[0] && p.z >= b[1] && p.x <= b[2] && p.z <= b[3];
    }

    void Look(plat::HeadlessHarness* h, HumanPlayer* side, Wraith* w) {
        if (gCurrentTick == lastTick) return;
        lastTick = gCurrentTick;
        want.clear();
        Decide(side, w);
        Press(h);
    }

    void Decide(HumanPlayer* side, Wraith* w) {
        const int32_t t = gCurrentTick;
        if (t < kGrabBaseTick) return;
        if (lose) {
            Lose(w);
            return;
        }
        // The neutral citadel on the base square: grabbed, its tower waited for (the Wraith keeps the
        // square), then three tank buildings bought there, each with nothing else held (with Ctrl or
        // Shift held the key buys something else).
        if (!base) base = CitadelAt({w->m_position[0], w->m_position[2]});
        if (!base) return;
        if (bought < kTankBuildings && w->m_hitPoints > 0) {
            Say("at the base");
            if (base->m_owner != side) {
                if (t % kGrabEvery == 0) want.insert("F9");
                return;
            }
            if (!base->m_slots[0] || base->m_slots[0]->m_state != Upgrade::kInstalled) return;
            int32_t buildings = 0;
            for (int32_t i = 1; i < base->m_slotCount; ++i) buildings += base->m_slots[i] != nullptr;
            bought = std::max(bought, buildings);
            if (bought < kTankBuildings && t % kBuyEvery == 0) want.insert("W");
            return;
        }
        Citadel* imperial = ImperialCitadel();
        if (!imperial) return;
        if (imperial->m_owner == side) {
            Say("grabbed");
            return; // the Wraith departs
        }
        if (WaitForRevival(w, t)) return;
        if (deadSince >= 0) {
            deadSince = -1;
            ++revivals;
            waypoint = platformPoint = 0;
            standing = false;
        }
        while (waypoint < static_cast<int32_t>(std::size(kRoute)) &&
               Near(w, kRoute[waypoint], kWaypointReached))
            ++waypoint;
        if (waypoint < static_cast<int32_t>(std::size(kRoute))) {
            Say("driving");
            DriveTo(w, kRoute[waypoint]);
            return;
        }
        if (imperial->m_installed <= 0) {
            Say("to the empty platform");
            while (platformPoint + 1 < static_cast<int32_t>(std::size(kToPlatform)) &&
                   Near(w, kToPlatform[platformPoint], kWaypointReached))
                ++platformPoint;
            if (InSquare(imperial, Point{w->m_position[0], w->m_position[2]})) {
                if (t % kGrabEvery == 0) want.insert("F9");
            } else {
                DriveTo(w, kToPlatform[platformPoint]);
            }
            return;
        }
        const Point standOff = revivals == 0 ? kFirstStandOff : kStandOff;
        if (!standing && !Near(w, standOff, kStandOffReached)) {
            Say("to the stand-off");
            DriveTo(w, standOff);
            return;
        }
        standing = true;
        Say("at the stand-off");
        if (t % (kFireOn + kFireOff) < kFireOn) want.insert("LSHIFT");
        if (t % kCallInEvery == 0) want.insert("F2");
    }

    // Revives the destroyed Wraith, else drives it under the turret and waits there.
    void Lose(Wraith* w) {
        const int32_t t = gCurrentTick;
        if (WaitForRevival(w, t)) return;
        if (deadSince >= 0) {
            deadSince = -1;
            standing = false;
        }
        if (!standing && !Near(w, kUnderTheTurret, kStandOffReached)) {
            Say("to the turret");
            DriveTo(w, kUnderTheTurret);
            return;
        }
        standing = true;
        Say("under the turret");
    }
};

} // namespace missionplan
