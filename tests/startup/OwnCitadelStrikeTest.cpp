// The sample level's own citadel of the player: its two energy buildings pump the citadel's reserve
// into the side's credits every 30th tick, its dish charges from them and, once charged, the side's
// strike order (side command 31) calls a strike down on the Imperium's turret by the base square,
// which it destroys. On its way the Wraith drives over the script's extra life and picks it up. The
// Imperium's gunships are kept out of it. Two processes play it and must agree.
#include <algorithm>
#include <bit>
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
#include "objects/EnergyBuilding.h"
#include "objects/KsatDish.h"
#include "objects/PowerUp.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward over the extra life lying on the way, then let go.
constexpr const char* kPlay = "key-down:UP@300,key-up:UP@1500,key-down:DOWN@1700,key-up:DOWN@9000";
constexpr uint32_t kMostMs = 128000;       // 4000 ticks at most
constexpr int32_t kOwnCitadel = 2;         // the player's, east of the base square
constexpr int32_t kDishSlot = 3;           // its dish's hard point
constexpr int32_t kWatchAfterStrike = 200; // the strike reaches the ground in about 17 ticks
constexpr int32_t kTowerIncomeStat = 5;
constexpr int32_t kPayPeriod = PowerBuilding::kPayPeriod;
constexpr int32_t kFullChargeNear = 2812; // ticks the dish takes with two energy buildings
constexpr int32_t kChargeSlack = 200;
constexpr int32_t kReadyStrikesRow = 7; // of the side's call-in counts

// What the run saw; Text() is what the two processes compare besides the checksums.
struct Outcome {
    int32_t firstPay = -1, payments = 0, offPeriodPays = 0, unmatchedPays = 0, paid = 0;
    int32_t readyTick = -1, strikeTick = -1, strikes = 0, turretGoneTick = -1, endTick = -1;
    int32_t pickUpTick = -1, livesBefore = -1, livesAfter = -1;
    std::string Text() const {
        char text[320];
        std::snprintf(text, sizeof text,
                      "pay %d payments %d off-period %d unmatched %d paid %d ready %d strike %d strikes %d "
                      "turret-gone %d end %d pick-up %d lives %d %d",
                      firstPay, payments, offPeriodPays, unmatchedPays, paid, readyTick, strikeTick, strikes,
                      turretGoneTick, endTick, pickUpTick, livesBefore, livesAfter);
        return text;
    }
};

struct OwnCitadelStrike : SampleLevelRun {
    Outcome out;
    int32_t lastReserve = -1, lastCredits = -1, turretId = 0, powerUpId = 0;
    float turretAt[2] = {0, 0};

    static BasicObject* WithId(BasicObject& head, int32_t id) {
        for (BasicObject* o = head.m_sideNext; o; o = o->m_sideNext)
            if (o->m_id == id) return o;
        return nullptr;
    }

    // The Imperium's turret nearest the player's own citadel: the one that watches the base square.
    void FindTurret(const Citadel* own) {
        float best = 1e30f;
        for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext) {
            if (o->m_kind != kKindTurret || o->m_id == 0) continue;
            const float d =
                std::hypot(o->m_position[0] - own->m_centre[0], o->m_position[2] - own->m_centre[2]);
            if (d >= best) continue;
            best = d;
            turretId = o->m_id;
            turretAt[0] = o->m_position[0];
            turretAt[1] = o->m_position[2];
        }
    }

    // The credits the side's towers earn on a tick: every 30th, for each tower it owns.
    static int32_t TowerIncomeAt(HumanPlayer* side, int32_t tick) {
        if (tick % kPayPeriod != 0) return 0;
        int32_t towers = 0;
        for (Citadel* c : side->OwnedCitadels()) towers += c->m_slots[0] != nullptr;
        return towers * side->GetStat(kKindCitadelTurret, kTowerIncomeStat, 0);
    }

    // The Imperium's gunships are taken out of play as they come in: its opening squad would take the
    // base square's citadel and turn on the player's own citadel beside it, dish and all.
    static void KeepGunshipsAway() {
        for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o;) {
            BasicObject* next = o->m_sideNext;
            if (o->m_kind == kKindAav && o->m_id != 0) o->Remove();
            o = next;
        }
    }

    void Look(HumanPlayer* side) {
        const int32_t ran = gCurrentTick - 1;
        KeepGunshipsAway();
        Citadel* own = gCitadelTable[kOwnCitadel];
        if (!turretId) FindTurret(own);
        if (out.livesBefore < 0) out.livesBefore = side->m_lives;
        if (!powerUpId)
            for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
                if (o->m_kind == kKindPowerUp && o->m_id != 0) powerUpId = o->m_id;
        if (powerUpId && out.pickUpTick < 0 && side->m_lives > out.livesBefore) {
            out.pickUpTick = ran;
            out.livesAfter = side->m_lives;
            if (WithId(side->m_otherMovers, powerUpId))
                ADD_FAILURE() << "the taken power-up still lies there";
        }

        // Every drop of the reserve is a payment; until the strike is paid for, the credits rise by it
        // and the towers' income alone.
        const int32_t reserve = own->m_baseValue, credits = side->m_credits;
        if (lastReserve >= 0 && reserve < lastReserve) {
            const int32_t paid = lastReserve - reserve;
            if (out.firstPay < 0) out.firstPay = ran;
            ++out.payments;
            out.paid += paid;
            out.offPeriodPays += ran % kPayPeriod != 0;
            if (out.strikeTick < 0 && credits - lastCredits != paid + TowerIncomeAt(side, ran))
                ++out.unmatchedPays;
        }
        lastReserve = reserve;
        lastCredits = credits;

        auto* dish = dynamic_cast<KsatBuilding*>(
            own->m_slots[kDishSlot] ? own->m_slots[kDishSlot]->GetStructure() : nullptr);
        // Charged, the dish counts as one ready strike of its side.
        if (dish && out.readyTick < 0 && side->m_callInCounts[kReadyStrikesRow] == 1) {
            out.readyTick = ran;
            if (dish->ChargeRemaining() != 0) ADD_FAILURE() << "a strike counted ready before its charge";
        }
        if (out.readyTick >= 0 && out.strikeTick < 0 && turretId) {
            out.strikeTick = ran;
            side->QueueCommandTwoInts(kCommandKsatStrike, std::bit_cast<int32_t>(turretAt[0]),
                                      std::bit_cast<int32_t>(turretAt[1]));
        }
        for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            out.strikes =
                std::max(out.strikes, static_cast<int32_t>(o->m_kind == kKindKsatStrike && o->m_id));
        if (out.strikeTick >= 0 && out.turretGoneTick < 0 &&
            !WithId(gPlayerTable[kSideImperium]->m_units, turretId))
            out.turretGoneTick = ran;
        if (out.strikeTick >= 0 && out.endTick < 0 && ran >= out.strikeTick + kWatchAfterStrike) {
            out.endTick = ran;
            plat::GameWindow().PostQuit(0);
        }
    }

    void RunMission(int32_t* exitCode) {
        Play play;
        play.keys = kPlay;
        play.mostMs = kMostMs;
        play.ready = [this] { return gCitadelCount > kOwnCitadel && out.endTick < 0; };
        play.look = [this] { Look(LocalHumanSide()); };
        *exitCode = SampleLevelRun::RunMission(play);
    }
};

TEST_F(OwnCitadelStrike, ChildRun) {
    if (!std::getenv("HALVOREN_OWN_CITADEL_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), out.Text().c_str());
}

TEST_F(OwnCitadelStrike, EnergyPaysTheDishChargesItsStrikeDestroysTheTurretAndTheLifeIsTaken) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("own citadel: %s\n", out.Text().c_str());
    EXPECT_EQ(code, 0);
    EXPECT_GE(out.pickUpTick, 0) << "the Wraith drove past the extra life: " << out.Text();
    EXPECT_EQ(out.livesAfter, out.livesBefore + 1) << out.Text();
    ASSERT_GE(out.firstPay, 0) << "the energy buildings never paid: " << out.Text();
    EXPECT_EQ(out.offPeriodPays, 0) << "a payment off the 30-tick beat: " << out.Text();
    EXPECT_EQ(out.unmatchedPays, 0) << "credits and reserve disagree: " << out.Text();
    ASSERT_GE(out.readyTick, 0) << "the dish never charged: " << out.Text();
    EXPECT_NEAR(out.readyTick, kFullChargeNear, kChargeSlack) << out.Text();
    EXPECT_EQ(out.strikes, 1) << "no strike came down: " << out.Text();
    ASSERT_GE(out.turretGoneTick, 0) << "the strike left the turret standing: " << out.Text();
    EXPECT_LE(out.turretGoneTick, out.strikeTick + kWatchAfterStrike);

    const ChildRun child = RunChildTest("HALVOREN_OWN_CITADEL_CHILD=1", "OwnCitadelStrike.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), out.Text());
}

} // namespace
