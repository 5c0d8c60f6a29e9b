// The sample mission with a fight: early in the mission the test sets tanks and soldiers of the player's
// side down south-west of the Imperium's squad (its three tanks in a group and its four soldiers), with
// the player's Wraith watching from behind them. The squad finds them, attacks and fires; units die into
// explosions, debris, wreckage and smoke; the script calls raiders in; and a second process running the
// same mission agrees on the checksums of every 128th tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "net/NetSession.h"
#include "sides/HumanPlayer.h"
#include "startup/StartUpFixture.h"
#include "units/AI.h"
#include "units/AITank.h"
#include "world/MissionLink.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kStageTick = 64;
constexpr uint32_t kMissionMs = 48000; // 1500 ticks: checksums at 128 to 1408
constexpr int32_t kCellUnits = 512;
// The player's units come down this far south-west of the squad's first tank, in a block of rows.
constexpr float kStandOff = 5000.0f;
constexpr int32_t kPlayerTanks = 3;
constexpr int32_t kPlayerSoldiers = 6;

struct FightRecord {
    int32_t squadTanks = 0, squadSoldiers = 0, squadLinks = 0; // at the stage
    int32_t placed = 0;
    int32_t attacking = 0; // most Imperium units on an attack order at once
    int32_t shots = 0;     // most shots in flight at once
    int32_t explosions = 0, chunks = 0, wrecks = 0, puffs = 0;
    int32_t imperiumLeft = 0, playerLeft = 0;
    std::set<int32_t> squadIds, raiderIds; // the Imperium's tanks at the stage, and those made after
};
FightRecord gFight;

int32_t CountUnits(int32_t side, uint8_t kind) {
    int32_t n = 0;
    for (BasicObject* o = gPlayerTable[side]->m_units.m_sideNext; o; o = o->m_sideNext)
        n += o->m_kind == kind && o->m_hitPoints > 0;
    return n;
}

int32_t CountLive(uint8_t kind) {
    int32_t n = 0;
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            n += o->m_kind == kind;
    }
    return n;
}

int32_t CountShots() {
    int32_t n = 0;
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            n += (o->m_flags & kFlagProjectile) != 0;
    }
    return n;
}

// A free cell's middle near the point, or false when the rows round it are all blocked.
bool FreePointNear(float x, float z, float* out) {
    const int32_t cx = static_cast<int32_t>(x) / kCellUnits, cz = static_cast<int32_t>(z) / kCellUnits;
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t dz = -r; dz <= r; ++dz)
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (IsCellBlocked(cx + dx, cz + dz)) continue;
                out[0] = static_cast<float>((cx + dx) * kCellUnits + kCellUnits / 2);
                out[2] = static_cast<float>((cz + dz) * kCellUnits + kCellUnits / 2);
                out[1] = GetUnitGroundHeight(out[0], out[2]);
                return true;
            }
    return false;
}

// The mission's link with the player's units set down at the stage tick.
class FightLink : public MissionLink {
public:
    explicit FightLink(MissionLink* inner) : m_inner(inner) {}
    void SendCommand(const CommandNode* c) override { m_inner->SendCommand(c); }
    void RunScripts() override {
        m_inner->RunScripts();
        if (gCurrentTick >= kStageTick && !m_staged) Stage();
    }
    void SendChecksum() override { m_inner->SendChecksum(); }
    void LeaveLoop() override { m_inner->LeaveLoop(); }

private:
    void Stage() {
        m_staged = true;
        Player* imperium = gPlayerTable[kSideImperium];
        Player* player = gPlayerTable[0];
        if (!imperium || !player) return;
        BasicObject* leader = nullptr;
        for (BasicObject* o = imperium->m_units.m_sideNext; o; o = o->m_sideNext) {
            auto* unit = dynamic_cast<AI*>(o);
            if (!unit) continue;
            gFight.squadLinks += unit->m_groupLeader != nullptr;
            gFight.squadIds.insert(o->m_id);
            if (!leader && o->m_kind == kKindAITank) leader = o;
        }
        gFight.squadTanks = CountUnits(kSideImperium, kKindAITank);
        gFight.squadSoldiers = CountUnits(kSideImperium, kKindSoldier);
        if (!leader) return;
        for (int32_t i = 0; i < kPlayerTanks + kPlayerSoldiers; ++i) {
            const uint8_t kind = i < kPlayerTanks ? kKindAITank : kKindSoldier;
            const float x = leader->m_position[0] - kStandOff + 400.0f * static_cast<float>(i % 5);
            const float z = leader->m_position[2] - kStandOff - 400.0f * static_cast<float>(i / 5);
            float at[3];
            if (!FreePointNear(x, z, at)) continue;
            const auto model = static_cast<int16_t>(player->GetStat(kind, kStatModel, 0));
            BasicObject* unit = ObjectBank::Take(kind, model);
            if (!unit) continue;
            at[1] += unit->m_halfExtents[1];
            unit->Place(player->NewObjectId(), at, 1792, 0, 0);
            player->AddObject(unit);
            ++gFight.placed;
        }
        // The player's Wraith watches from behind its units, so that the fight is seen.
        auto* human = dynamic_cast<HumanPlayer*>(player);
        auto* wraith = human ? dynamic_cast<Mover*>(human->m_wraith) : nullptr;
        float watch[3];
        if (!wraith || !FreePointNear(leader->m_position[0] - kStandOff - 3000.0f,
                                      leader->m_position[2] - kStandOff - 3000.0f, watch))
            return;
        Unregister(wraith);
        wraith->m_position[0] = wraith->m_drawnPosition[0] = watch[0];
        wraith->m_position[1] = wraith->m_drawnPosition[1] = watch[1] + 100.0f;
        wraith->m_position[2] = wraith->m_drawnPosition[2] = watch[2];
        wraith->UpdateOrientation();
        wraith->UpdateCollisionShape();
        wraith->UpdateModelMatrix();
        Register(wraith);
    }
    MissionLink* m_inner;
    bool m_staged = false;
};

struct SampleBattle : StartUpFixture {
    std::unique_ptr<FightLink> m_link;
    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        return true;
    }
    void TearDown() override {
        SetMissionLink(nullptr);
        StartUpFixture::TearDown();
    }
    std::vector<int32_t> RunMission(int32_t* exitCode) {
        gFight = FightRecord{};
        std::vector<int32_t> sums;
        int32_t next = 128;
        std::function<void()> watch = [&] {
            if (gGamePhase == kPhaseMission) {
                // The fight's link wraps the mission's own once the mission runs.
                if (!m_link) {
                    m_link = std::make_unique<FightLink>(&Mission());
                    SetMissionLink(m_link.get());
                }
                if (gCurrentTick >= next) {
                    sums.push_back(ComputeWorldChecksum());
                    next += 128;
                }
                int32_t attacking = 0;
                for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
                    if (auto* unit = dynamic_cast<AI*>(o))
                        attacking += o->m_hitPoints > 0 && IsOrderAttack(unit);
                gFight.attacking = std::max(gFight.attacking, attacking);
                for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
                    if (o->m_kind == kKindAITank && dynamic_cast<AITank*>(o) && !gFight.squadIds.empty() &&
                        !gFight.squadIds.count(o->m_id))
                        gFight.raiderIds.insert(o->m_id);
                gFight.shots = std::max(gFight.shots, CountShots());
                gFight.explosions = std::max(gFight.explosions, CountLive(kKindExplosion));
                gFight.chunks = std::max(gFight.chunks, CountLive(kKindDebrisChunk));
                gFight.wrecks = std::max(gFight.wrecks, CountLive(kKindWreckPiece));
                gFight.puffs = std::max(gFight.puffs, CountLive(kKindSmokePuff));
                gFight.imperiumLeft =
                    CountUnits(kSideImperium, kKindAITank) + CountUnits(kSideImperium, kKindSoldier);
                gFight.playerLeft = CountUnits(0, kKindAITank) + CountUnits(0, kKindSoldier);
            }
            h->At(32, watch);
        };
        h->At(0, watch);
        h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
        *exitCode = Run({"sahara.lfl"});
        return sums;
    }
};

} // namespace

TEST_F(SampleBattle, ChildRun) {
    if (!std::getenv("HALVOREN_FIGHT_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunMission(&code)).c_str());
}

TEST_F(SampleBattle, TheImperiumsSquadFightsThePlayersUnitsAndEveryMachineSeesTheSameFight) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    const std::vector<int32_t> sums = RunMission(&code);
    EXPECT_EQ(code, 0);
    const FightRecord f = gFight;
    std::printf("fight: squad %d tanks %d soldiers %d links; placed %d; attacking %d shots %d explosions %d "
                "chunks %d wrecks %d puffs %d; raiders %zu; left %d imperium %d player\n",
                f.squadTanks, f.squadSoldiers, f.squadLinks, f.placed, f.attacking, f.shots, f.explosions,
                f.chunks, f.wrecks, f.puffs, f.raiderIds.size(), f.imperiumLeft, f.playerLeft);
    ASSERT_EQ(sums.size(), 11u);
    EXPECT_EQ(f.squadTanks, 3);
    EXPECT_EQ(f.squadSoldiers, 4);
    EXPECT_EQ(f.squadLinks, 5); // two tanks follow the first, three soldiers the fourth
    EXPECT_EQ(f.placed, kPlayerTanks + kPlayerSoldiers);
    EXPECT_GT(f.attacking, 2);
    EXPECT_GT(f.shots, 3);
    EXPECT_GT(f.explosions, 0);
    EXPECT_GT(f.chunks, 0);
    EXPECT_GT(f.wrecks, 0);
    EXPECT_GT(f.puffs, 0);
    EXPECT_LT(f.imperiumLeft + f.playerLeft, 7 + kPlayerTanks + kPlayerSoldiers); // units died
    // With its tanks below three, the script called raiders in, and they are tanks of the game's class.
    EXPECT_GT(f.raiderIds.size(), 0u);

    const ChildRun child = RunChildTest("HALVOREN_FIGHT_CHILD=1", "SampleBattle.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
}
