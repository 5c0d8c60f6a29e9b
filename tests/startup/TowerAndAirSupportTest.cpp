// The sample level with the player's citadel held and its air support called: the Wraith grabs the
// neutral citadel on the base square, its tower comes down, rises and, once up, fires at Imperial
// tanks that come within its reach; the side calls in a gunship (side command 29) that guards it and
// attacks, and a bomber strike (side command 30) on those tanks that bombs and leaves. The
// Imperium's convoy truck drives its route and its citadel has its base-area map. Two processes play
// it and must agree.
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
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Shot.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "units/AITank.h"
#include "units/BaseAreaMaps.h"
#include "units/CitadelTurret.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// From the mission's first frame: forward a short way, let go, and the call-in key (F9) on the citadel.
constexpr const char* kPlay = "key-down:UP@300,key-up:UP@900,key-down:F9@1500,key-up:F9@1600";
constexpr uint32_t kMostMs = 96000;        // 3000 ticks at most
constexpr int32_t kHomeCitadel = 0;        // the neutral one on the base square
constexpr int32_t kImperiumCitadel = 1;    // beyond the valley
constexpr int32_t kGunshipTick = 200;      // side command 29
constexpr int32_t kWatchAfterOnline = 384; // the tower's fight, and the bomber's run besides
constexpr int32_t kTanksSent = 2;
constexpr float kTankDistance = 5000.0f; // from the tower, inside its reach

// What the run saw; Text() is what the two processes compare besides the checksums.
struct Outcome {
    int32_t grabTick = -1, onlineTick = -1, endTick = -1;
    int32_t towerShots = 0, gunships = 0, gunshipShots = 0, bombers = 0, bombs = 0, bombersLeft = -1;
    int32_t truckMoves = 0, citadels = 0, baseMaps = 0, baseMapCells = 0;
    std::string Text() const {
        char text[320];
        std::snprintf(text, sizeof text,
                      "grab %d online %d end %d tower-shots %d gunships %d gunship-shots %d bombers %d "
                      "bombs %d bombers-left %d truck %d maps %d cells %d",
                      grabTick, onlineTick, endTick, towerShots, gunships, gunshipShots, bombers, bombs,
                      bombersLeft, truckMoves, baseMaps, baseMapCells);
        return text;
    }
};

int32_t CountKind(BasicObject& head, uint8_t kind) {
    int32_t n = 0;
    for (BasicObject* o = head.m_sideNext; o; o = o->m_sideNext) n += o->m_kind == kind && o->m_id != 0;
    return n;
}

// The shots in flight whose owner is of the kind, counted once each by id.
void CountShotsOf(uint8_t ownerKind, std::vector<int32_t>& seen, int32_t& count) {
    for (Player* side : gPlayerTable)
        for (BasicObject* o = side ? side->m_otherMovers.m_sideNext : nullptr; o; o = o->m_sideNext) {
            const auto* shot = dynamic_cast<const Shot*>(o);
            if (!shot || o->m_id == 0 || !shot->m_owner || shot->m_owner->m_kind != ownerKind) continue;
            if (std::find(seen.begin(), seen.end(), o->m_id) != seen.end()) continue;
            seen.push_back(o->m_id);
            ++count;
        }
}

struct TowerAndAirSupport : SampleLevelRun {
    Outcome out;
    std::vector<int32_t> towerShotIds, gunshipShotIds;
    float truckStart[3] = {0, 0, 0};

    static BasicObject* WithId(Player* side, int32_t id) {
        for (BasicObject* o = side->m_units.m_sideNext; o; o = o->m_sideNext)
            if (id != 0 && o->m_id == id) return o;
        return nullptr;
    }

    static BasicObject* FirstOf(Player* side, uint8_t kind) {
        for (BasicObject* o = side->m_units.m_sideNext; o; o = o->m_sideNext)
            if (o->m_kind == kind && o->m_id != 0) return o;
        return nullptr;
    }

    // Two of the Imperium's tanks brought in beside the risen tower, facing it; the first one's id.
    static int32_t SendTanks(const BasicObject* tower) {
        Player* imperium = gPlayerTable[kSideImperium];
        const auto model = static_cast<int16_t>(imperium->GetStat(kKindAITank, kStatModel, 0));
        int32_t first = 0;
        for (int32_t i = 0; i < kTanksSent; ++i) {
            auto* tank = dynamic_cast<AITank*>(ObjectBank::Take(kKindAITank, model));
            if (!tank) return first;
            const float at[3] = {tower->m_position[0] + kTankDistance, 0.0f,
                                 tower->m_position[2] + 1000.0f * static_cast<float>(i)};
            tank->Place(imperium->NewObjectId(), at, 1536, 0, 0);
            imperium->AddObject(tank);
            if (!first) first = tank->m_id;
        }
        return first;
    }

    void Look(HumanPlayer* side) {
        const int32_t ran = gCurrentTick - 1;
        Citadel* home = gCitadelTable[kHomeCitadel];
        if (out.grabTick < 0 && home->m_owner == side) out.grabTick = ran;
        auto* item = out.grabTick >= 0 ? dynamic_cast<CitadelTurretUpgrade*>(home->m_slots[0]) : nullptr;
        if (item && out.onlineTick < 0 && item->IsOnline() && item->Tower()) {
            out.onlineTick = ran;
            // Side command 30 on the first tank sent: the Imperium's tanks at home stand under its SAM
            // site and gun turret, which bring a bomber down before it drops more often than not.
            if (const BasicObject* target =
                    WithId(gPlayerTable[kSideImperium], SendTanks(item->m_structure))) {
                side->m_freeBombers = 1;
                side->QueueCommandTwoInts(30, std::bit_cast<int32_t>(target->m_position[0]),
                                          std::bit_cast<int32_t>(target->m_position[2]));
            }
        }
        if (ran == kGunshipTick) {
            side->m_freeAavs = 1;
            side->QueueCommand(29);
        }
        CountShotsOf(kKindCitadelTurret, towerShotIds, out.towerShots);
        CountShotsOf(kKindAav, gunshipShotIds, out.gunshipShots);
        out.gunships = std::max(out.gunships, CountKind(side->m_units, kKindAav));
        const int32_t bombers = CountKind(side->m_units, kKindBomber);
        out.bombers = std::max(out.bombers, bombers);
        if (out.bombers > 0) out.bombersLeft = bombers;
        out.bombs = std::max(out.bombs, CountKind(side->m_otherMovers, kKindBomb));
        if (const BasicObject* truck = FirstOf(gPlayerTable[kSideImperium], kKindConvoyTruck)) {
            if (truckStart[0] == 0.0f) std::copy(truck->m_position, truck->m_position + 3, truckStart);
            out.truckMoves = static_cast<int32_t>(
                std::hypot(truck->m_position[0] - truckStart[0], truck->m_position[2] - truckStart[2]));
        }
        out.citadels = gCitadelCount;
        out.baseMaps = gBaseAreaMaps.Count();
        if (out.baseMaps > kImperiumCitadel)
            out.baseMapCells = gBaseAreaMaps.Map(kImperiumCitadel).MarkedCount();
        // The run ends once the tower has fought a while and the bomber has come and gone.
        const bool bomberDone = out.bombers > 0 && out.bombersLeft == 0;
        if (out.onlineTick >= 0 && out.endTick < 0 && ran >= out.onlineTick + kWatchAfterOnline &&
            bomberDone) {
            out.endTick = ran;
            plat::GameWindow().PostQuit(0);
        }
    }

    void RunMission(int32_t* exitCode) {
        Play play;
        play.keys = kPlay;
        play.mostMs = kMostMs;
        play.ready = [this] { return gCitadelCount > kImperiumCitadel && out.endTick < 0; };
        play.look = [this] { Look(LocalHumanSide()); };
        *exitCode = SampleLevelRun::RunMission(play);
    }
};

TEST_F(TowerAndAirSupport, ChildRun) {
    if (!std::getenv("HALVOREN_AIR_SUPPORT_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("CHECKSUMS %s\nOUTCOME %s\n", JoinChecksums(sums).c_str(), out.Text().c_str());
}

TEST_F(TowerAndAirSupport, TheRisenTowerFiresTheGunshipAndBomberFlyAndTwoProcessesAgree) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    RunMission(&code);
    std::printf("air support: %s\n", out.Text().c_str());
    EXPECT_EQ(code, 0);
    ASSERT_GE(out.grabTick, 0) << "the call-in key did not grab the citadel";
    ASSERT_GE(out.onlineTick, out.grabTick + CitadelTurret::kRiseTicks) << "the tower never came up";
    EXPECT_GT(out.towerShots, 0) << "the risen tower never fired: " << out.Text();
    EXPECT_EQ(out.gunships, 1) << out.Text();
    EXPECT_GT(out.gunshipShots, 0) << "the gunship never attacked: " << out.Text();
    EXPECT_EQ(out.bombers, 1) << out.Text();
    EXPECT_GT(out.bombs, 0) << "the bomber dropped nothing: " << out.Text();
    EXPECT_EQ(out.bombersLeft, 0) << "the bomber did not leave: " << out.Text();
    EXPECT_GT(out.truckMoves, 1000) << "the convoy truck stood still";
    EXPECT_EQ(out.baseMaps, out.citadels);
    EXPECT_GT(out.baseMapCells, 0) << "the Imperium's citadel has an empty base-area map";

    const ChildRun child = RunChildTest("HALVOREN_AIR_SUPPORT_CHILD=1", "TowerAndAirSupport.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
    EXPECT_EQ(child.Line("OUTCOME"), out.Text());
}

} // namespace
