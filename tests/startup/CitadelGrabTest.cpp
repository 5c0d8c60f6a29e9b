// The sample level played as a player would: the Wraith drives a little way over the base square, the
// call-in key grabs the neutral citadel there and the Q key buys an infantry building, which comes
// down under its carrier onto the first hard point. The Wraith drives on toward the citadel, where the
// Imperium's turret that watches it fires at the Wraith and the natives' infantry pad sends soldiers in
// by teleport. Two processes play
// it and must agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "SampleLevelRun.h"
#include "mission/GridFile.h"
#include "net/NetSession.h"
#include "objects/Citadel.h"
#include "objects/TeleportExplosion.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "units/Turret.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward a short way, let go, the call-in key (F9) on the citadel,
// the infantry building's key (Q), then on toward the citadel, within reach of the turret that
// watches it and of the natives' soldiers.
constexpr const char* kPlay = "key-down:UP@300,key-up:UP@900,"
                              "key-down:F9@1500,key-up:F9@1600,"
                              "key-down:Q@2500,key-up:Q@2600,"
                              "key-down:UP@3000,key-up:UP@3800";
constexpr uint32_t kMissionMs = 40000; // 1250 ticks: checksums every 128th
constexpr int32_t kHomeCitadel = 0;    // the neutral one on the base square
constexpr int32_t kInfantryType = 1;
constexpr int32_t kTowerIncomeStat = 5;
constexpr int32_t kIncomeEvery = 30;
constexpr float kTurretReach = 11000.0f; // how near the citadel the level puts the Imperium's turret
constexpr float kPadNear = 4000.0f;      // how far from their pad the soldiers come in

struct Sample {
    int32_t tick, credits;
};

// What the run saw; Text() is what the two processes compare besides the checksums.
struct Outcome {
    int32_t grabTick = -1, towerPrice = 0, grabPaid = 0;
    int32_t buyTick = -1, buildingPrice = 0, buyPaid = 0;
    int32_t releaseTick = -1, landTick = -1, installedTick = -1;
    bool inSquareAtGrab = false, arrivingUntilLand = true, onSlot = false;
    std::string grabText;
    // The turret's shots while its target was the Wraith, the first of them; the soldiers carried in
    // beside the pad, the first carry, and the most native soldiers standing at once.
    int32_t turretShots = 0, firstTurretShot = -1, lastShotTick = 0;
    int32_t teleportsIn = 0, firstTeleport = -1, mostNativeSoldiers = 0;
    bool padFound = false, turretFound = false;
    std::string Text() const {
        char text[384];
        std::snprintf(text, sizeof text,
                      "grab %d paid %d buy %d paid %d release %d land %d installed %d %s "
                      "turret %d first %d teleports %d first %d soldiers %d",
                      grabTick, grabPaid, buyTick, buyPaid, releaseTick, landTick, installedTick,
                      onSlot ? "on-slot" : "off-slot", turretShots, firstTurretShot, teleportsIn,
                      firstTeleport, mostNativeSoldiers);
        return text;
    }
};

// The credits a side's towers earn between two samples: every 30th tick, for each tower it owns.
int32_t IncomeBetween(HumanPlayer* side, int32_t afterTick, int32_t uptoTick) {
    int32_t towers = 0;
    for (Citadel* c : side->OwnedCitadels()) towers += c->m_slots[0] != nullptr;
    int32_t earned = 0;
    for (int32_t t = afterTick + 1; t <= uptoTick; ++t)
        if (t % kIncomeEvery == 0) earned += towers * side->GetStat(kKindCitadelTurret, kTowerIncomeStat, 0);
    return earned;
}

// The Imperium's turret that stands within reach of the citadel.
Turret* TurretBy(const Citadel* home) {
    for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindTurret && std::hypot(o->m_position[0] - home->m_centre[0],
                                                   o->m_position[2] - home->m_centre[2]) <= kTurretReach)
            return dynamic_cast<Turret*>(o);
    return nullptr;
}

struct CitadelGrab : SampleLevelRun {
    Outcome out;
    Sample last{-1, 0};
    std::vector<int32_t> carriesSeen; // the ids of the teleports already counted

    // Shots of the turret while the Wraith is what it aims at.
    void LookAtTurret(Wraith* w, int32_t ran) {
        Turret* turret = TurretBy(gCitadelTable[kHomeCitadel]);
        if (!turret) return;
        out.turretFound = true;
        if (turret->m_lastShotTick != out.lastShotTick && turret->m_orderTarget == w) {
            ++out.turretShots;
            if (out.firstTurretShot < 0) out.firstTurretShot = ran;
        }
        out.lastShotTick = turret->m_lastShotTick;
    }

    // Teleports of the natives that carry a soldier in beside their infantry pad.
    void LookAtPad(int32_t ran) {
        Player* natives = gPlayerTable[kSideNatives];
        if (!natives) return;
        const BasicObject* pad = nullptr;
        for (BasicObject* o = natives->m_statics.m_sideNext; o && !pad; o = o->m_sideNext)
            if (o->m_kind == kKindSoldierGenerator) pad = o;
        if (!pad) return;
        out.padFound = true;
        int32_t soldiers = 0;
        for (BasicObject* o = natives->m_units.m_sideNext; o; o = o->m_sideNext)
            soldiers += o->m_kind == kKindSoldier;
        out.mostNativeSoldiers = std::max(out.mostNativeSoldiers, soldiers);
        for (BasicObject* o = natives->m_otherMovers.m_sideNext; o; o = o->m_sideNext) {
            auto* t = dynamic_cast<TeleportExplosion*>(o);
            if (!t || t->m_mode != TeleportExplosion::kIn || !t->m_target ||
                t->m_target->m_kind != kKindSoldier ||
                std::find(carriesSeen.begin(), carriesSeen.end(), t->m_id) != carriesSeen.end())
                continue;
            if (std::hypot(t->m_position[0] - pad->m_position[0], t->m_position[2] - pad->m_position[2]) >
                kPadNear)
                continue;
            carriesSeen.push_back(t->m_id);
            ++out.teleportsIn;
            if (out.firstTeleport < 0) out.firstTeleport = ran;
        }
    }

    // One look a frame at the citadel, its first hard point and the side's credits.
    void Look(HumanPlayer* side, Wraith* w) {
        // The tick count moves on after the sides' updates: the tick that has just run is one less.
        const int32_t ran = gCurrentTick - 1;
        Citadel* home = gCitadelTable[kHomeCitadel];
        if (out.grabTick < 0 && home->m_owner == side) {
            out.grabTick = ran;
            out.towerPrice = side->GetStat(kKindCitadelTurret, kStatPrice, 0);
            // The tower earns nothing before it stands, so only the price left the credits.
            out.grabPaid = last.credits - side->m_credits;
            const float x = w->m_position[0], z = w->m_position[2];
            out.inSquareAtGrab = x >= home->m_claim[0] && z >= home->m_claim[1] && x <= home->m_claim[2] &&
                                 z <= home->m_claim[3];
            if (gHudMessages) out.grabText = gHudMessages->Newest(1);
        }
        Upgrade* item = home->m_slots[1];
        if (out.buyTick < 0 && item) {
            out.buyTick = ran;
            out.buildingPrice = side->GetUpgradePrice(kInfantryType);
            out.buyPaid = last.credits + IncomeBetween(side, last.tick, ran) - side->m_credits;
        }
        if (item && out.installedTick < 0) {
            if (out.releaseTick < 0 && !item->Carrier() && item->m_fallDuration != Upgrade::kCarried) {
                out.releaseTick = ran;
                out.landTick = item->m_beginTick + item->m_fallDuration;
            }
            if (item->m_state == Upgrade::kInstalled) {
                out.installedTick = ran;
                const float* slot = home->m_slotPositions[1];
                BasicObject* b = item->m_structure;
                out.onSlot = b && b->m_position[0] == slot[0] && b->m_position[2] == slot[2] &&
                             b->m_yaw == home->m_slotHeadings[1];
            } else if (out.landTick >= 0 && ran >= out.landTick) {
                out.arrivingUntilLand = false; // still falling at or past its tick
            }
        }
        LookAtTurret(w, ran);
        LookAtPad(ran);
        last = {ran, side->m_credits};
    }

    void RunMission(int32_t* exitCode) {
        Play play;
        play.keys = kPlay;
        play.mostMs = kMissionMs;
        play.ready = [] { return gCitadelCount > kHomeCitadel; };
        play.start = [this] { last = {gCurrentTick - 1, LocalHumanSide()->m_credits}; };
        play.look = [this] { Look(LocalHumanSide(), LocalWraith()); };
        *exitCode = SampleLevelRun::RunMission(play);
    }
};

TEST_F(CitadelGrab, ChildRun) {
    if (!std::getenv("HALVOREN_GRAB_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), out.Text().c_str());
}

TEST_F(CitadelGrab, TheWraithGrabsTheCitadelAndItsBuildingLandsOnTheFirstHardPointInTwoProcesses) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_GE(sums.size(), 9u);

    ASSERT_GE(out.grabTick, 0) << "the call-in key did not grab the citadel";
    EXPECT_TRUE(out.inSquareAtGrab);
    EXPECT_GT(out.towerPrice, 0);
    EXPECT_EQ(out.grabPaid, out.towerPrice);
    EXPECT_EQ(out.grabText, "CITADEL TOWER IN TRANSIT");

    ASSERT_GT(out.buyTick, out.grabTick) << "the Q key bought nothing";
    EXPECT_GT(out.buildingPrice, 0);
    EXPECT_EQ(out.buyPaid, out.buildingPrice);
    ASSERT_GT(out.releaseTick, out.buyTick) << "the carrier never let the building go";
    ASSERT_GT(out.landTick, out.releaseTick);
    EXPECT_TRUE(out.arrivingUntilLand);
    EXPECT_EQ(out.installedTick, out.landTick) << "lands at the tick its fall computed";
    EXPECT_TRUE(out.onSlot) << out.Text();

    ASSERT_TRUE(out.turretFound) << "no Imperial turret stands by the citadel";
    EXPECT_GT(out.turretShots, 0) << "the turret never fired at the Wraith: " << out.Text();
    ASSERT_TRUE(out.padFound) << "the natives have no infantry pad";
    EXPECT_GT(out.teleportsIn, 0) << "no soldier came in by the pad: " << out.Text();
    EXPECT_GT(out.mostNativeSoldiers, 0);

    const ChildRun child = RunChildTest("HALVOREN_GRAB_CHILD=1", "CitadelGrab.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), out.Text());
}

} // namespace
