#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../objects/CitadelScene.h"
#include "../objects/PadScene.h"
#include "../units/AirRaid.h"
#include "../units/Battle.h"
#include "ChildRun.h"
#include "TestUnit.h"
#include "WorldTestBase.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/LocalRandom.h"
#include "objects/Upgrade.h"
#include "render/WorldSize.h"
#include "units/AStarPathFinder.h"
#include "units/Aav.h"
#include "units/ConvoyTruck.h"
#include "units/GridPathFinder.h"
#include "units/MoleMine.h"
#include "units/Path.h"
#include "world/ObjectKinds.h"

using namespace scenario;

namespace {

constexpr int32_t kMovers = 300;
constexpr int32_t kUnits = 200;
constexpr int32_t kTicks = 2048;
constexpr float kSpan = 40000.0f;
// The cells the units walk in, away from the tanks' ground (cells 89 to 167), where the sides'
// call-ins land.
constexpr int32_t kUnitCellLow = 16;
constexpr int32_t kUnitCellHigh = 88;

// Stands in for each human side's Wraith: alive, so the side's commands that need one run.
class Beacon : public BasicObject {
public:
    Beacon() {
        m_kind = kKindWraith;
        m_hitPoints = 100;
    }
};
Beacon gBeacons[4];

// Every 16th tick each human side queues side commands stamped with a tick already passed
// (released unrun, alike on every machine), the tick about to run, or a later one: target locks,
// one of them by an id that names no object, alliance changes and lock clears.
void QueueSideCommands(int32_t tick) {
    if (tick % 16 != 0) return;
    const int32_t round = tick / 16;
    for (int32_t s = 0; s < 4; ++s) {
        auto* side = static_cast<HumanPlayer*>(gPlayerTable[s]);
        const int32_t offsets[3] = {-2, 0, 40};
        const int32_t stamp = std::max(0, tick + offsets[(round + s) % 3]);
        plat::Headless()->m_clock.Set(static_cast<uint32_t>(stamp) * 32);
        BasicObject* target = gPlayerTable[(s + 1 + round) % 6]->m_units.NextLiveInList();
        side->QueueCommandInt(47, target ? target->m_id : 0);
        side->QueueCommandInt(47, ((tick + 1) << 6) | 9);
        side->QueueCommandByte(round % 2 ? 52 : 51, static_cast<uint8_t>(1 << ((s + round / 2) % 6)));
        if (round % 4 == 3) side->QueueCommand(46);
    }
}

// Called-in units come from the bank as tanks of the scenario, whatever kind was called. Each
// arrival brings a plain teleport effect, made anew as none goes back: the arrivals are counted as
// they are made, and each unit arrives at once.
int32_t gArrivals = 0;
BasicObject* CopyArrivalEffect(const BasicObject* p) {
    ++gArrivals;
    return CopyMover(p);
}

void FileCallIns() {
    const float extents[3] = {120.0f, 100.0f, 160.0f};
    for (int32_t s = 0; s < 4; ++s)
        for (uint8_t kind : {kKindAITank, kKindBomber, kKindAav, kKindSoldier}) {
            const auto model = static_cast<int16_t>(gPlayerTable[s]->GetStat(kind, kStatModel, 0));
            if (ObjectBank::FindPrototype(kind, model)) continue;
            auto* tank =
                new scenario::Wanderer(extents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
            tank->m_kind = kKindAITank;
            tank->m_flags |= kFlagUnit | 0x2000;
            ObjectBank::AddPrototype(kind, model, tank, scenario::CopyWanderer);
        }
    const float effectExtents[3] = {50.0f, 50.0f, 50.0f};
    auto* effect = new Mover(effectExtents, 60.0f, nullptr, 0, nullptr);
    effect->m_kind = kKindTeleportExplosion;
    effect->m_flags |= kFlagMoves;
    ObjectBank::AddPrototype(kKindTeleportExplosion, 0, effect, CopyArrivalEffect);
}

// The scene's buildings are plain objects that stand ready at every call: each serves the unit its
// kind makes, as a ready unit building does.
class ReadyBuilding : public Upgrade {
public:
    int32_t GetProducedKind() const override {
        if (!m_structure) return 0;
        return m_structure->m_kind == kKindTankUpgrade ? kKindAITank : kKindSoldier;
    }
    int32_t GetTimeToReady() const override { return 0; }
    int32_t Produce(Player& side, int32_t a, int32_t) override {
        return GetProducedKind() == kKindSoldier ? side.DeliverUnit(kKindSoldier, a, 128, 6000.0f, 500.0f)
                                                 : side.DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f);
    }
};

// Each human side owns a citadel with a tank building and an infantry building.
BasicObject gBuildings[4][2];
ReadyBuilding gItems[4][2];
Citadel gCitadels[4];

void GiveCitadels() {
    for (int32_t s = 0; s < 4; ++s) {
        auto* side = static_cast<HumanPlayer*>(gPlayerTable[s]);
        Citadel& citadel = gCitadels[s];
        citadel = Citadel();
        citadel.m_index = s;
        citadel.m_owner = side;
        for (int32_t i = 0; i < 2; ++i) {
            gBuildings[s][i].m_kind = i == 0 ? kKindTankUpgrade : kKindInfantryUpgrade;
            gBuildings[s][i].m_hitPoints = 100;
            gBuildings[s][i].m_id = side->NewObjectId();
            gItems[s][i].m_citadel = &citadel;
            gItems[s][i].m_structure = &gBuildings[s][i];
            citadel.m_slots[1 + i] = &gItems[s][i];
        }
        side->AddOwnedCitadel(&citadel);
        side->AddUpgradeCount(kUpgradeTankBuilding);
        side->AddUpgradeCount(kUpgradeInfantryBuilding);
        side->m_credits = 1000000;
        side->m_freeAavs = 3;
        side->InitCallIns();
    }
}

// Every 128th tick, a side at a time: a tank, a squad, a free AAV and the automatic call-in.
void QueueCallIns(int32_t tick) {
    if (tick % 32 != 8) return;
    const int32_t s = (tick / 32) % 4;
    auto* side = static_cast<HumanPlayer*>(gPlayerTable[s]);
    plat::Headless()->m_clock.Set(static_cast<uint32_t>(tick) * 32);
    side->QueueCommand(28);
    side->QueueCommandByte(27, 4);
    side->QueueCommand(29);
    side->QueueCommandShorts(32, 30000, 30000, 31000, 31000);
}

// Walls of blocked cells across the units' ground, each with two gaps, so that most of their
// destinations need a path.
void BuildWalls() {
    ClearPassabilityGrid();
    for (int32_t x = kUnitCellLow + 8; x <= kUnitCellHigh - 8; x += 14)
        for (int32_t z = kUnitCellLow; z <= kUnitCellHigh; ++z)
            if (z != kUnitCellLow + 18 + x % 28 && z != kUnitCellHigh - 18 - x % 28)
                SetPlacementBit(x, z, kPlacementSet);
}

// The units' destinations come from a generator of the test's own, the same in every run.
uint32_t gDestinationSeed = 1;
int32_t Draw(int32_t n) {
    gDestinationSeed = gDestinationSeed * 1103515245u + 12345u;
    return static_cast<int32_t>((gDestinationSeed >> 8) % static_cast<uint32_t>(n));
}

float CellCentre(int32_t cell) {
    return static_cast<float>(cell * kCellUnits + kCellUnits / 2);
}

// A free cell 20 to 59 cells away along x, across some walls, and up to 20 rows off.
void SendOn(AI* unit) {
    const int32_t cx = static_cast<int32_t>(unit->m_position[0]) >> kCellShift;
    const int32_t cz = static_cast<int32_t>(unit->m_position[2]) >> kCellShift;
    for (int32_t tries = 0; tries < 8; ++tries) {
        const int32_t reach = 20 + Draw(40);
        const int32_t x = std::clamp(cx + (Draw(2) ? reach : -reach), kUnitCellLow, kUnitCellHigh);
        const int32_t z = std::clamp(cz + Draw(41) - 20, kUnitCellLow, kUnitCellHigh);
        if (IsCellBlocked(x, z)) continue;
        const float destination[3] = {CellCentre(x), 0.0f, CellCentre(z)};
        unit->SetOrderAt(0, kOrderMoveTo, nullptr, destination, 0, 0, 0);
        return;
    }
}

// Test units on free cells of the walls' ground, each sent across them.
void PlaceUnits() {
    const float extents[3] = {40.0f, 40.0f, 40.0f};
    auto* prototype = new TestUnit(extents, 60.0f, nullptr, 0, new TestArt());
    prototype->m_kind = kKindSoldier;
    ObjectBank::AddPrototype(kKindSoldier, 0, prototype, CopyTestUnit);
    for (int32_t i = 0; i < kUnits; ++i) {
        auto* unit = static_cast<TestUnit*>(ObjectBank::Take(kKindSoldier, 0));
        float at[3] = {0.0f, 0.0f, 0.0f};
        do {
            at[0] = CellCentre(kUnitCellLow + Draw(kUnitCellHigh - kUnitCellLow + 1));
            at[2] = CellCentre(kUnitCellLow + Draw(kUnitCellHigh - kUnitCellLow + 1));
        } while (IsCellBlocked(static_cast<int32_t>(at[0]) >> kCellShift,
                               static_cast<int32_t>(at[2]) >> kCellShift) ||
                 !unit->IsSpaceFree(at));
        Player* side = gPlayerTable[i % 6];
        unit->Place(side->NewObjectId(), at, 0, 0, 0);
        side->AddObject(unit);
        SendOn(unit);
    }
}

int32_t gUnitsArrived = 0;
int32_t gUnitsUnstuck = 0;
int32_t gUnitsOnBlockedCells = 0;

// Where each unit stood and since when: a unit that stands still on its way for 32 ticks (pressed
// against another, with no reaction to free it yet) is given a new destination.
struct Standing {
    float x = 0.0f, z = 0.0f;
    int32_t ticks = 0;
};
std::map<int32_t, Standing> gStanding;
constexpr int32_t kStuckTicks = 32;

// Before each tick: a unit whose MOVE_TO orders are done is sent on again, and so is one stuck.
void SteerUnits() {
    for (Player* side : gPlayerTable)
        for (BasicObject* o = side->m_units.NextLiveInList(); o; o = o->NextLiveInList()) {
            auto* unit = dynamic_cast<TestUnit*>(o);
            if (!unit) continue;
            const int32_t cx = static_cast<int32_t>(unit->m_position[0]) >> kCellShift;
            const int32_t cz = static_cast<int32_t>(unit->m_position[2]) >> kCellShift;
            gUnitsOnBlockedCells += IsCellBlocked(cx, cz);
            Standing& standing = gStanding[unit->m_id];
            const bool still = standing.x == unit->m_position[0] && standing.z == unit->m_position[2];
            standing = {unit->m_position[0], unit->m_position[2], still ? standing.ticks + 1 : 0};
            if (unit->m_order->m_code == kOrderGuardActive) {
                SendOn(unit);
                ++gUnitsArrived;
            } else if (standing.ticks >= kStuckTicks) {
                unit->ClearOrdersUpTo(UINT8_MAX);
                SendOn(unit);
                standing.ticks = 0;
                ++gUnitsUnstuck;
            }
        }
}

// The most of each effect kind seen alive at once over a run, sampled every 8th tick.
struct EffectsSeen {
    int32_t explosions = 0, chunks = 0, puffs = 0, wrecks = 0, fires = 0;
    void Sample() {
        explosions = std::max(explosions, CountLive(kKindExplosion));
        chunks = std::max(chunks, CountLive(kKindDebrisChunk));
        puffs = std::max(puffs, CountLive(kKindSmokePuff));
        wrecks = std::max(wrecks, CountLive(kKindWreckPiece));
        fires = std::max(fires, CountLive(kKindFire));
    }
};
EffectsSeen gEffectsSeen;

std::vector<int32_t> RunScenario(bool sideCommands = true) {
    // The human sides answer from the stat tables: built here, whichever test of the process ran first.
    InitUnitStats();
    gEffectsSeen = EffectsSeen{};
    gArrivals = 0;
    Populate(kMovers, kSpan);
    gAStarPathFinder.Clear();
    BuildWalls();
    gDestinationSeed = 1;
    gUnitsArrived = gUnitsUnstuck = gUnitsOnBlockedCells = 0;
    gStanding.clear();
    PlaceUnits();
    // After the walkers: a called-in soldier is one of them, its prototype already filed.
    FileCallIns();
    gMissionStartTime = 0;
    for (int32_t s = 0; s < 4; ++s) {
        gBeacons[s].m_id = gPlayerTable[s]->NewObjectId();
        static_cast<HumanPlayer*>(gPlayerTable[s])->m_wraith = &gBeacons[s];
    }
    GiveCitadels();
    std::vector<int32_t> sums;
    for (int32_t t = 0; t < kTicks; ++t) {
        if (sideCommands) {
            QueueSideCommands(gCurrentTick);
            QueueCallIns(gCurrentTick);
        }
        SteerUnits();
        const bool sample = (gCurrentTick & 127) == 0;
        RunTicksUntil(gCurrentTick + 1);
        if (sample) sums.push_back(ComputeWorldChecksum());
        if ((t & 7) == 0) gEffectsSeen.Sample();
    }
    ClearPassabilityGrid();
    return sums;
}

// The side commands really ran: locks were taken and alliances moved off the mission start.
void ExpectSideCommandsRan() {
    int32_t locks = 0, alliances = 0;
    for (int32_t s = 0; s < 4; ++s) {
        locks += static_cast<HumanPlayer*>(gPlayerTable[s])->m_targetId != 0;
        for (int32_t b = 0; b < 6; ++b) alliances += b != s && gAlliances[s][b] != 0;
    }
    EXPECT_GT(locks + alliances, 0);
}

// A battle of the human side's and the Imperium's tanks and soldiers in two lines: they find each
// other, close in and fire; the human side's reports draw on the machine's own generator, seeded as
// the run says. The lines have fought it out before tick 900; every sample up to then differs from
// the one before.
constexpr int32_t kBattleTicks = 896;
struct BattleSeen {
    int32_t shots = 0, explosions = 0, chunks = 0, wrecks = 0, puffs = 0;
    int32_t tanks = 0, soldiers = 0; // alive at the end
    size_t fought = 0;               // checksums taken while both lines had units standing
    void Sample() {
        int32_t flying = 0;
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
                flying += (o->m_flags & kFlagProjectile) != 0;
        shots = std::max(shots, flying);
        explosions = std::max(explosions, CountLive(kKindExplosion));
        chunks = std::max(chunks, CountLive(kKindDebrisChunk));
        wrecks = std::max(wrecks, CountLive(kKindWreckPiece));
        puffs = std::max(puffs, CountLive(kKindSmokePuff));
    }
};
BattleSeen gBattleSeen;

std::vector<int32_t> RunBattle(uint32_t localSeed) {
    gBattleSeen = BattleSeen{};
    battle::FileSides();
    SeedLocalRandom(localSeed);
    battle::LineUp(24, 7000.0f);
    std::vector<int32_t> sums;
    for (int32_t t = 0; t < kBattleTicks; ++t) {
        const bool sample = (gCurrentTick & 127) == 0;
        RunTicksUntil(gCurrentTick + 1);
        if (sample) {
            sums.push_back(ComputeWorldChecksum());
            const bool bothStand = gPlayerTable[0]->m_units.NextLiveInList() &&
                                   gPlayerTable[kSideImperium]->m_units.NextLiveInList();
            if (bothStand) gBattleSeen.fought = sums.size();
        }
        gBattleSeen.Sample();
    }
    gBattleSeen.tanks = CountLive(kKindAITank);
    gBattleSeen.soldiers = CountLive(kKindSoldier);
    return sums;
}

// Citadels through the real tick: buildings standing, buildings coming down under their carriers
// and, later, one more bought, each side ticking its carriers and its citadels.
constexpr int32_t kCitadelTicks = 1024;
constexpr int32_t kSecondPurchaseTick = 256;

// What the towers did: their defence turrets standing, shots in flight from a tower; and the most
// soldiers standing at once (the pad's, whom the towers and turrets shoot down).
struct TowerSeen {
    int32_t turrets = 0, towerShots = 0, soldiers = 0;
    void Sample() {
        turrets = std::max(turrets, CountLive(kKindTurret));
        soldiers = std::max(soldiers, CountLive(kKindSoldier));
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList()) {
                const auto* shot = dynamic_cast<const Shot*>(o);
                towerShots += shot && shot->m_owner && shot->m_owner->m_kind == kKindCitadelTurret;
            }
    }
};
TowerSeen gTowerSeen;

// A native infantry pad between the citadels, releasing its soldiers through its group at the
// citadels' buildings; released units are counted.
ProductionPad* gNativePad = nullptr;
void PlaceProducers() {
    pad_scene::FilePrototypes();
    const float at[3] = {98000.0f, 0.0f, 95000.0f};
    gNativePad = pad_scene::PlacePad(kKindSoldierGenerator, kSideNatives, at);
    GroupUnitBuildings();
}

// The towers and their defence turrets fire their sides' own guns.
void ArmTowers() {
    for (Player* side : gPlayerTable) {
        WeaponSpec** e = side->m_weaponSpecs;
        e[kTurretSpecEntry - 1] = battle::RecordSpec(side, kKindTurret, 0);
        e[kCitadelTurretSpecEntry - 1] = battle::RecordSpec(side, kKindCitadelTurret, 0);
        battle::FileShot(e[kTurretSpecEntry - 1]);
        battle::FileShot(e[kCitadelTurretSpecEntry - 1]);
    }
}

// Each side's tower calls in its defence turrets, and the Imperium's tanks come at the first side's
// citadel within its tower's reach.
constexpr int32_t kTurretsTick = 64;
void DeployTowerTurrets() {
    for (int32_t c : {0, 2}) {
        auto* tower = static_cast<CitadelTurretUpgrade*>(citadel_scene::gTable[c]->m_slots[0]);
        const float x = 90000.0f + 8000.0f * static_cast<float>(c);
        for (int32_t k = 0; k < (c == 0 ? 2 : 1); ++k)
            tower->DeployTurret(kKindTurret, x + 1500.0f * static_cast<float>(k), 88000.0f);
    }
}
void SendTanksAtTheTower() {
    for (int32_t i = 0; i < 4; ++i)
        battle::PlaceTank(kSideImperium, 87000.0f + 1500.0f * static_cast<float>(i), 97000.0f, 1024);
}

std::vector<int32_t> RunCitadels() {
    gTowerSeen = TowerSeen{};
    battle::FileSides(); // the soldiers the pad releases
    ArmTowers();
    citadel_scene::FilePrototypes();
    citadel_scene::MakeCitadels(90000.0f, 90000.0f);
    auto& first = static_cast<CitadelPlayer&>(*gPlayerTable[0]);
    auto& second = static_cast<CitadelPlayer&>(*gPlayerTable[4]);
    gCurrentTick = 3;
    if (!citadel_scene::Furnish(first, second)) return {};
    PlaceProducers();
    SendTanksAtTheTower();
    std::vector<int32_t> sums;
    for (int32_t t = 0; t < kCitadelTicks; ++t) {
        if (gCurrentTick == kSecondPurchaseTick) {
            gGamePhase = kPhaseMission;
            citadel_scene::gTable[2]->InstallUpgrade(kUpgradeBomberBuilding, -1);
            gGamePhase = 0;
        }
        if (gCurrentTick == kTurretsTick) DeployTowerTurrets();
        gTowerSeen.Sample();
        const bool sample = (gCurrentTick & 127) == 0;
        RunTicksUntil(gCurrentTick + 1);
        if (sample) sums.push_back(ComputeWorldChecksum());
    }
    return sums;
}

// The air and the ground beside the battle: gunships of both sides and bombers on their runs over
// the lines with their bombs, the Imperium's dropping flares as if a site fired at them, convoy trucks on the
// move, mole mines running at the lines, and the grid path finder's threat flights searched a step a tick.
constexpr int32_t kAirTicks = 1024;
struct AirSeen {
    int32_t bombs = 0, flares = 0, gunships = 0, bombers = 0, mines = 0, flights = 0;
    void Sample() {
        bombs = std::max(bombs, CountLive(kKindBomb));
        flares = std::max(flares, CountLive(kKindFlare));
        gunships = std::max(gunships, CountLive(kKindAav));
        bombers = std::max(bombers, CountLive(kKindBomber));
        mines = std::max(mines, CountLive(kKindMoleTorpedo));
    }
};
AirSeen gAirSeen;

template <class T>
void FileUnitClass(uint8_t kind, const float* extents, float radius, ObjectBank::CopyConstructor copy) {
    for (Player* side : gPlayerTable) {
        const auto model = static_cast<int16_t>(side->GetStat(kind, kStatModel, 0));
        if (!ObjectBank::FindPrototype(kind, model))
            ObjectBank::AddPrototype(kind, model, new T(extents, radius, nullptr, 0, new scenario::TestArt()),
                                     copy);
    }
}

std::vector<int32_t> RunAirRaid() {
    gAirSeen = AirSeen{};
    battle::FileSides();
    SeedLocalRandom(5);
    const float gunship[3] = {150.0f, 60.0f, 150.0f}, truck[3] = {100.0f, 60.0f, 200.0f},
                mine[3] = {30.0f, 30.0f, 60.0f};
    FileUnitClass<Aav>(kKindAav, gunship, 200.0f, CopyAav);
    FileUnitClass<ConvoyVehicle>(kKindConvoyTruck, truck, 220.0f, CopyConvoyVehicle);
    if (!ObjectBank::FindPrototype(kKindMoleTorpedo, 0))
        ObjectBank::AddPrototype(kKindMoleTorpedo, 0,
                                 new MoleTorpedo(mine, 60.0f, nullptr, 0, new scenario::TestArt()),
                                 CopyMoleTorpedo);
    battle::FileBombers();
    battle::LineUp(12, 7000.0f);
    const float middle = 65536.0f;
    for (int32_t i = 0; i < 3; ++i) {
        const float x = middle - 3000.0f + 3000.0f * static_cast<float>(i);
        // The Imperium's bombers carry flares, as a level with the countermeasure gives them.
        if (Bomber* b = battle::LaunchBomber(kSideImperium, x, middle + 30000.0f, x, middle - 3500.0f))
            b->m_flaresLeft = 2;
        battle::LaunchBomber(0, x + 500.0f, middle - 30000.0f, x, middle + 3500.0f);
        battle::PlaceGunship(0, x, middle - 6000.0f, 3000.0f);
        battle::PlaceGunship(kSideImperium, x, middle + 6000.0f, 3000.0f);
        if (auto* t = battle::Place<ConvoyVehicle>(kSideImperium, kKindConvoyTruck, x, middle + 9000.0f))
            t->SetGoal(x + 6000.0f, middle + 9000.0f);
    }
    static WeaponSpec spec;
    spec.m_shotKind = kKindMoleTorpedo;
    spec.m_speed = 40.0f;
    spec.m_lifeTicks = 300;
    spec.m_damage = 10;
    spec.m_blastDamage = 40;
    spec.m_blastSize = 1;
    spec.m_blastScale = 200.0f;
    spec.m_impactSound = -1;
    gGridPathFinder.BuildMasterGrid();
    gGridPathFinder.Clear();
    Path flight;
    int32_t search = 0;
    std::vector<int32_t> sums;
    for (int32_t t = 0; t < kAirTicks; ++t) {
        if (t % 256 == 10) {
            Player* side = gPlayerTable[0];
            BasicObject* owner = side->m_units.NextLiveInList();
            if (auto* m = static_cast<MoleTorpedo*>(ObjectBank::Take(kKindMoleTorpedo, 0)); m && owner) {
                const float at[3] = {owner->m_position[0], 0.0f, owner->m_position[2] + 300.0f};
                m->LaunchFromMount(side->NewObjectId(), at, 0, 0, 0, &spec, owner);
                side->AddObject(m);
            } else if (m) {
                ObjectBank::Return(m);
            }
        }
        // A site's missile on its way warns the bombers it is fired at: they drop flares.
        if (t % 96 == 40)
            for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.NextLiveInList(); o;
                 o = o->NextLiveInList())
                if (auto* bomber = dynamic_cast<Bomber*>(o)) bomber->ReleaseFlare();
        if (search == 0 && t % 64 == 0) {
            search = gGridPathFinder.StartThreatFlee(64, static_cast<uint8_t>(60 + t / 64 % 8), 64, 70, 14.0f,
                                                     &flight, kSideImperium, -1, -1.0f, -1);
            ++gAirSeen.flights;
        } else if (search != 0) {
            search = gGridPathFinder.SearchStep(search, &flight);
        }
        const bool sample = (gCurrentTick & 127) == 0;
        RunTicksUntil(gCurrentTick + 1);
        // The two sums wrap as they add, as the world's own does.
        if (sample)
            sums.push_back(static_cast<int32_t>(static_cast<uint32_t>(ComputeWorldChecksum()) +
                                                static_cast<uint32_t>(gGridPathFinder.Checksum())));
        gAirSeen.Sample();
    }
    gGridPathFinder.Clear();
    return sums;
}

} // namespace

using DeterminismTest = WorldTest;

TEST_F(DeterminismTest, AirRaidChildRun) {
    if (!std::getenv("HALVOREN_AIR_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunAirRaid()).c_str());
}

TEST_F(DeterminismTest, AnAirRaidOverTheLinesSumsAlikeInAnotherProcess) {
    const std::vector<int32_t> first = RunAirRaid();
    ASSERT_EQ(first.size(), size_t(kAirTicks / 128));
    const AirSeen seen = gAirSeen;
    std::printf("air: bombs %d flares %d gunships %d bombers %d mines %d flights %d\n", seen.bombs,
                seen.flares, seen.gunships, seen.bombers, seen.mines, seen.flights);
    EXPECT_GT(seen.bombs, 0) << "the bombers dropped their sticks";
    EXPECT_GT(seen.flares, 0);
    EXPECT_GE(seen.gunships, 6);
    EXPECT_GE(seen.bombers, 6);
    EXPECT_GT(seen.mines, 0);
    EXPECT_GT(seen.flights, 1);
    const ChildRun child = RunChildTest("HALVOREN_AIR_CHILD=1", "DeterminismTest.AirRaidChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(first));
}

// Run by the parent test in a second process; prints its checksums on one line.
TEST_F(DeterminismTest, ChildRun) {
    if (!std::getenv("HALVOREN_WORLD_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunScenario()).c_str());
}

TEST_F(DeterminismTest, BattleChildRun) {
    if (!std::getenv("HALVOREN_BATTLE_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunBattle(977)).c_str());
}

TEST_F(DeterminismTest, CitadelsChildRun) {
    if (!std::getenv("HALVOREN_CITADELS_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunCitadels()).c_str());
    citadel_scene::FreeCitadels();
}

TEST_F(DeterminismTest, CitadelsWithBuildingsComingDownSumAlikeInAnotherProcess) {
    const std::vector<int32_t> first = RunCitadels();
    ASSERT_EQ(first.size(), size_t(kCitadelTicks / 128));
    // Every bought building came down and stands on its slot.
    for (Citadel* citadel : citadel_scene::gTable)
        for (Upgrade* item : citadel->m_slots) EXPECT_TRUE(!item || item->m_state == Upgrade::kInstalled);
    EXPECT_NE(citadel_scene::gTable[2]->m_slots[2], nullptr) << "the second purchase was made";
    ASSERT_NE(gNativePad, nullptr);
    EXPECT_GT(gNativePad->m_lastReleaseTick, 0) << "the natives' pad released";
    EXPECT_GT(gTowerSeen.soldiers, 0);
    std::printf("towers: turrets %d tower shots %d\n", gTowerSeen.turrets, gTowerSeen.towerShots);
    EXPECT_EQ(gTowerSeen.turrets, 3)
        << "two defence turrets for the first side's tower, one for the second's";
    EXPECT_GT(gTowerSeen.towerShots, 0) << "the first side's tower fired at the Imperium's tanks";
    // The citadels' sums are part of their owners' checksums: a building's pose counts.
    const int32_t whole = ComputeWorldChecksum();
    BasicObject* building = citadel_scene::gTable[2]->m_slots[1]->m_structure;
    building->m_yaw = static_cast<int16_t>(building->m_yaw + 5);
    EXPECT_NE(ComputeWorldChecksum(), whole);
    building->m_yaw = static_cast<int16_t>(building->m_yaw - 5);
    citadel_scene::FreeCitadels();

    const ChildRun child = RunChildTest("HALVOREN_CITADELS_CHILD=1", "DeterminismTest.CitadelsChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(first));
}

TEST_F(DeterminismTest, ABattleSumsAlikeWhateverTheLocalSeedAndInAnotherProcess) {
    const std::vector<int32_t> first = RunBattle(1);
    ASSERT_EQ(first.size(), size_t(kBattleTicks / 128));
    const BattleSeen seen = gBattleSeen;
    std::printf("battle: shots %d explosions %d chunks %d wrecks %d puffs %d; left %d tanks %d soldiers\n",
                seen.shots, seen.explosions, seen.chunks, seen.wrecks, seen.puffs, seen.tanks, seen.soldiers);
    // They fought: shots flew, units died into explosions, body parts, debris and flying turrets.
    EXPECT_GT(seen.shots, 10);
    EXPECT_GT(seen.explosions, 2);
    EXPECT_GT(seen.chunks, 2);
    EXPECT_GT(seen.wrecks, 0);
    EXPECT_LT(seen.tanks + seen.soldiers, 24);
    // The reports drew on the local generator.
    const int32_t next = LocalRandom();
    SeedLocalRandom(1);
    EXPECT_NE(next, LocalRandom());
    // The field changes while the lines fight; once one is gone, the other may come to rest.
    EXPECT_GE(seen.fought, first.size() / 3);
    for (size_t i = 1; i <= seen.fought && i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);

    scenario::StopWorld();
    scenario::StartWorld();
    EXPECT_EQ(RunBattle(0x9e3779b9u), first);

    const ChildRun child = RunChildTest("HALVOREN_BATTLE_CHILD=1", "DeterminismTest.BattleChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(first));
}

TEST_F(DeterminismTest, SameChecksumsEveryRunAndInAnotherProcess) {
    const std::vector<int32_t> first = RunScenario();
    ASSERT_EQ(first.size(), size_t(kTicks / 128));
    // The scenario must really be busy: shells in flight from the tanks' guns, tanks hit and some
    // destroyed, leaving explosions, debris, smoke and burning wrecks.
    EXPECT_GT(gEffectsSeen.explosions, 5);
    EXPECT_GT(gEffectsSeen.chunks, 5);
    EXPECT_GT(gEffectsSeen.puffs, 5);
    EXPECT_GT(gEffectsSeen.wrecks, 0);
    EXPECT_GT(gEffectsSeen.fires, 0);
    const int32_t shells = CountLive(kKindMortarShell);
    const int32_t tanks = CountLive(kKindAITank);
    const int32_t arrivals = gArrivals;
    EXPECT_GT(shells, 20);
    // Called-in units arrived, and all of them are tanks of the scenario.
    EXPECT_GT(arrivals, 100);
    EXPECT_LT(tanks, kMovers + arrivals);
    EXPECT_GT(tanks, kMovers / 2);
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);
    ExpectSideCommandsRan();
    // The units walked round the walls to their destinations and were sent on, many times over,
    // searching their ways, and none ever stood on a blocked cell.
    const int32_t arrived = gUnitsArrived, unstuck = gUnitsUnstuck;
    EXPECT_GT(arrived, kUnits);
    EXPECT_GT(gAStarPathFinder.m_searchCounter, 2 * kUnits);
    EXPECT_EQ(gUnitsOnBlockedCells, 0);

    scenario::StopWorld();
    scenario::StartWorld();
    const std::vector<int32_t> second = RunScenario();
    EXPECT_EQ(first, second);
    EXPECT_EQ(gArrivals, arrivals);
    EXPECT_EQ(gUnitsArrived, arrived);
    EXPECT_EQ(gUnitsUnstuck, unstuck);

    // The commands change the world: without them the same scenario sums differently.
    scenario::StopWorld();
    scenario::StartWorld();
    EXPECT_NE(RunScenario(false), first);

    const ChildRun child = RunChildTest("HALVOREN_WORLD_CHILD=1", "DeterminismTest.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(first));
}
