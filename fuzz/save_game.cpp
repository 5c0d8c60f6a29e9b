// A saved game's state as a damaged or hostile file could hold it, read in the mission start's
// order over fresh sides: the level name, the level settings, the game state and the tick. Either
// the input is the file itself (first byte even), or a state written from the sides is damaged at
// places the input chooses (pairs of a place and the bits to flip there; a last odd byte cuts it),
// so the reads get past the first values. With the first byte's second bit set as well, the path
// finder is in the middle of a search when the state is written; with its third bit, the written
// state holds the Imperium's units with their order chains: a patrol cycle, a there-and-back path
// and orders on a target; with its fourth bit, the Imperium's tanks and soldiers in each of their
// states (idle, driving with the turret turning, attacking with a lead, rising from a lift; waiting,
// running, firing the launcher, crouched at a satchel charge, sliding in), a gunship on its way, a
// bomber on its run with flares and a convoy truck; with its fifth bit, three
// citadels: the local side's with buildings standing and one coming down under its carrier, a neutral
// one, and the Imperium's with a building coming down; the state is then read over fresh sides and a
// fresh citadel table, as a mission start restores it, and the citadels run on for a while, every
// carrier holding only a building that waits for it; a native pad's group has sent two soldiers, still
// teleporting in, and a sold booster is teleporting out; the Imperium's strategist keeps the base-area
// maps round the three citadels; with its seventh bit, ground mines of the local side, one for each of
// its four mine weapons, and a killer-satellite strike in its fall (with the fifth bit as well, the
// side's small citadel with two energy buildings and a dish half charged), read back over fresh sides
// armed with the same mine weapons. Each reader either takes its part
// or refuses it; nothing reads past the input or writes past a buffer, and an undamaged state reads back
// whole, a running search with it. A weapon mount's record follows the state, as an owner's save carries it:
// whatever it reads, the mount still fires or refuses without overflowing its timing. With the first
// byte's eighth bit (and none of the second, fifth and seventh), the state holds a teleporter pair, a gate
// whose blockers are sinking one after another and the explored map under the fog of war.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/ObjectPool.h"
#include "frame/ResourcePack.h"
#include "frame/SaveStream.h"
#include "mission/GridFile.h"
#include "mission/LevelSettings.h"
#include "mission/SavedGame.h"
#include "mission/WorldParts.h"
#include "objects/GateLine.h"
#include "objects/GroundMine.h"
#include "objects/GunMount.h"
#include "objects/KsatDish.h"
#include "objects/KsatStrike.h"
#include "objects/PowerUp.h"
#include "objects/RisingBlocker.h"
#include "objects/Teleporter.h"
#include "objects/TeleporterPad.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "platform/fs/GameFs.h"
#include "render/FrameDrawer.h"
#include "render/GlideOverlays.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/NativePlayer.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "tank/ExploredMap.h"
#include "tests/objects/CitadelScene.h"
#include "tests/objects/PadScene.h"
#include "tests/units/Battle.h"
#include "units/AI.h"
#include "units/AStarPathFinder.h"
#include "units/Aav.h"
#include "units/BaseAreaMaps.h"
#include "units/Bomber.h"
#include "units/ConvoyTruck.h"
#include "units/GridPathFinder.h"
#include "units/Path.h"
#include "world/MovementPath.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// The Imperium's tank and soldier are the game's own classes, from the first call on (the kinds' other
// units of the state, the plain units below, are tanks then too).
// The side's soldiers, the game's own class.
void FileSoldiers(int32_t side) {
    const auto model = static_cast<int16_t>(gPlayerTable[side]->GetStat(kKindSoldier, kStatModel, 0));
    if (model < 0) std::abort();
    if (ObjectBank::FindPrototype(kKindSoldier, model)) return;
    const float extents[3] = {100.0f, 80.0f, 150.0f};
    auto* p = new Soldier(extents, 100.0f, nullptr, 0, nullptr);
    p->m_flags |= kFlagUnit;
    ObjectBank::AddPrototype(kKindSoldier, model, p, scenario::CopyOf<Soldier>);
}

void FileFighters() {
    static bool filed = false;
    if (filed) return;
    filed = true;
    InitUnitStats();
    Player* tables = gPlayerTable[kSideImperium];
    tables->ResetLevels();
    const auto tank = static_cast<int16_t>(tables->GetStat(kKindAITank, kStatModel, 0));
    if (tank < 0) std::abort();
    const float extents[3] = {100.0f, 80.0f, 150.0f};
    const float turret[3] = {0.0f, 120.0f, 0.0f};
    auto* p = new AITank(extents, 170.0f, nullptr, 0, 0, 0, nullptr, turret, turret, turret);
    p->m_flags |= kFlagUnit;
    ObjectBank::AddPrototype(kKindAITank, tank, p, scenario::CopyOf<AITank>);
    FileSoldiers(kSideImperium);
    // The air and the road: a gunship, a bomber with its bombs and flares, and a convoy truck.
    const float air[3] = {150.0f, 60.0f, 150.0f}, road[3] = {100.0f, 60.0f, 200.0f};
    const auto aav = static_cast<int16_t>(tables->GetStat(kKindAav, kStatModel, 0));
    ObjectBank::AddPrototype(kKindAav, aav, new Aav(air, 200.0f, nullptr, 0, nullptr), CopyAav);
    const auto truck = static_cast<int16_t>(tables->GetStat(kKindConvoyTruck, kStatModel, 0));
    ObjectBank::AddPrototype(kKindConvoyTruck, truck, new ConvoyVehicle(road, 220.0f, nullptr, 0, nullptr),
                             CopyConvoyVehicle);
    const auto bomber = static_cast<int16_t>(tables->GetStat(kKindBomber, kStatModel, 0));
    const auto bomb = static_cast<int16_t>(tables->GetStat(kKindBomber, kStatShotModel, 0));
    ObjectBank::AddPlainPrototype(kKindBomber, bomber, kFlagUnit, true);
    if (!ObjectBank::FindPrototype(kKindBomb, bomb)) ObjectBank::AddPlainPrototype(kKindBomb, bomb, 0, true);
    if (!ObjectBank::FindPrototype(kKindFlare, bomb))
        ObjectBank::AddPlainPrototype(kKindFlare, bomb, 0, true);
}

// The Imperium's weapons as its first level gives them.
void ArmImperium() {
    static WeaponSpec* specs[kWeaponSpecEntries] = {};
    Player* side = gPlayerTable[kSideImperium];
    if (!specs[0]) {
        specs[0] = battle::RecordSpec(side, kKindSoldier, 0);
        specs[2] = battle::RecordSpec(side, kKindAITank, 0);
        specs[4] = battle::TableSpec(side, kKindTomahawkMissile, kKindAITank, 0);
        specs[10] = battle::TableSpec(side, kKindTomahawkMissile, kKindSoldier, 0);
    }
    for (int32_t i = 0; i < kWeaponSpecEntries; ++i) side->m_weaponSpecs[i] = specs[i];
}

template <typename T> T* TakeFighter(uint8_t kind, float x, float z) {
    Player* imperium = gPlayerTable[kSideImperium];
    auto* unit = dynamic_cast<T*>(
        ObjectBank::Take(kind, static_cast<int16_t>(imperium->GetStat(kind, kStatModel, 0))));
    if (!unit) std::abort();
    const float at[3] = {x, 0.0f, z};
    unit->Place(imperium->NewObjectId(), at, 0, 0, 0);
    imperium->AddObject(unit);
    return unit;
}

void PlaceFighters() {
    gPlayerTable[kSideImperium]->ResetLevels();
    ArmImperium();
    gCurrentTick = 500;
    auto* idle = TakeFighter<AITank>(kKindAITank, 40000.0f, 40000.0f);
    auto* driving = TakeFighter<AITank>(kKindAITank, 41000.0f, 40000.0f);
    driving->SetGoal(41000.0f, 45000.0f);
    driving->AimTurret(700, -100);
    driving->AfterStep();
    auto* attacking = TakeFighter<AITank>(kKindAITank, 42000.0f, 40000.0f);
    attacking->SetOrderOn(1, kOrderAttack, idle);
    attacking->m_leadTarget = idle;
    attacking->m_aimYawError = -12;
    auto* rising = TakeFighter<AITank>(kKindAITank, 43000.0f, 40000.0f);
    const float lift[3] = {43000.0f, 0.0f, 41000.0f};
    rising->SetOrderAt(2, kOrderEmerge, nullptr, lift, 0, 0, 0);
    rising->m_lastTickInstruction = kStepEmerging;

    TakeFighter<Soldier>(kKindSoldier, 40000.0f, 42000.0f);
    TakeFighter<Soldier>(kKindSoldier, 40500.0f, 42000.0f)->SetGoal(44000.0f, 42000.0f);
    auto* firing = TakeFighter<Soldier>(kKindSoldier, 41000.0f, 42000.0f);
    firing->SetOrderOn(1, kOrderAttack, driving);
    firing->m_lastTickInstruction = kStepApproach;
    firing->m_actionEndTick = 510;
    firing->m_fireLauncher = 1;
    auto* satcheling = TakeFighter<Soldier>(kKindSoldier, 41500.0f, 42000.0f);
    satcheling->BeginState1();
    satcheling->m_satchelCount = 0;
    satcheling->m_satchelStage = 3;
    auto* sliding = TakeFighter<Soldier>(kKindSoldier, 42000.0f, 42000.0f);
    const float door[3] = {42500.0f, 0.0f, 42000.0f};
    sliding->SetOrderAt(2, kOrderEmerge, nullptr, door, 0, 0, 0);
    sliding->m_flags |= kFlagHidden;
    sliding->ThinkOrder11();
    sliding->StepEmerging();

    Player* imperium = gPlayerTable[kSideImperium];
    TakeFighter<Aav>(kKindAav, 44000.0f, 40000.0f)->SetGoal3D(46000.0f, 3000.0f, 44000.0f);
    TakeFighter<ConvoyVehicle>(kKindConvoyTruck, 45000.0f, 40000.0f)->SetGoal(47000.0f, 40000.0f);
    auto* bomber = dynamic_cast<Bomber*>(
        ObjectBank::Take(kKindBomber, static_cast<int16_t>(imperium->GetStat(kKindBomber, kStatModel, 0))));
    if (!bomber) std::abort();
    const float start[3] = {30000.0f, 0.0f, 30000.0f};
    LaunchBomber(bomber, imperium->NewObjectId(), start, 40000.0f, 41000.0f);
    imperium->AddObject(bomber);
    bomber->m_flaresLeft = 2;
    gCurrentTick = 0;
}

// Three units of the Imperium on paths of each kind, the third with an attack order on the first.
void PlaceUnits() {
    FileFighters();
    Player* imperium = gPlayerTable[kSideImperium];
    imperium->ResetLevels(); // its tank's model index comes from its levels, which the state keeps
    const int32_t model = imperium->GetStat(kKindAITank, kStatModel, 0);
    if (model < 0 || model > INT16_MAX) std::abort();
    float points[9] = {20000, 0, 20000, 30000, 0, 20000, 30000, 0, 30000};
    AI* units[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        units[i] = static_cast<AI*>(ObjectBank::Take(kKindAITank, static_cast<int16_t>(model)));
        if (!units[i]) std::abort();
        const float at[3] = {20000.0f + 1000.0f * static_cast<float>(i), 0.0f, 25000.0f};
        units[i]->Place(imperium->NewObjectId(), at, 0, 0, 0);
        imperium->AddObject(units[i]);
        MovementPath path{points, 3, i == 0 ? 1 : 2, nullptr};
        units[i]->FollowPath(&path);
    }
    units[1]->OrderDone();
    units[2]->SetOrderOn(1, kOrderAttack, units[0]);
    units[1]->SetGroupLeader(units[0]);
    units[0]->SetGroupFollower(units[1]);
}

// The strategist carries the base-area maps in the Imperium's record and sizes its own tables by the
// citadels there are, so, as at a mission start, it starts again once the citadels are made.
void StartStrategist() {
    if (!static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium])->StartStrategist()) std::abort();
}

// Sides in play, as a mission start makes them, are found by the ids of their objects.
void MakeSides(bool inPlay) {
    for (Player*& side : gPlayerTable) side = nullptr;
    gPlayerTable[0] = new HumanPlayer(0);
    gPlayerTable[kSideImperium] = new ImperiumPlayer(kSideImperium);
    gPlayerTable[kSideNatives] = new NativePlayer(kSideNatives);
    gLocalPlayer = gPlayerTable[0];
    ResetAlliances();
    if (!inPlay) return;
    for (Player* side : gPlayerTable)
        if (side) side->SetActive();
    StartStrategist();
}

// The marked cells of every base-area map, to see the maps come back whole.
int32_t MarkedBaseCells() {
    int32_t cells = 0;
    for (int32_t i = 0; i < gBaseAreaMaps.Count(); ++i) cells += gBaseAreaMaps.Map(i).MarkedCount();
    return cells;
}

// The citadels go first: their buildings' records reach the carriers, which the sides own.
void FreeSides() {
    citadel_scene::FreeCitadels();
    // The Imperium's weapons are the harness's own (ArmImperium), not the pool's: clearing the side
    // must not hand them to the pool, whose list they would tangle.
    if (Player* imperium = gPlayerTable[kSideImperium])
        for (WeaponSpec*& spec : imperium->m_weaponSpecs) spec = nullptr;
    for (Player*& side : gPlayerTable) {
        if (!side) continue;
        side->ClearMission();
        delete side;
        side = nullptr;
    }
    gLocalPlayer = nullptr;
}

CitadelPlayer& CitadelSide(int32_t s) {
    return *static_cast<CitadelPlayer*>(gPlayerTable[s]);
}

void BuildCitadels() {
    static bool filed = false;
    if (!filed) {
        citadel_scene::FilePrototypes();
        FileSoldiers(kSideNatives);
    }
    filed = true;
    citadel_scene::MakeCitadels(60000.0f, 60000.0f);
    gCurrentTick = 700;
    if (!citadel_scene::Furnish(CitadelSide(0), CitadelSide(kSideImperium))) std::abort();
    for (int32_t n = 0; n < 40; ++n) citadel_scene::Tick();
    // A native pad with its group sends two squads' first soldiers at the citadels: they are still
    // teleporting in when the state is written, as the booster sold is still teleporting out.
    const float at[3] = {64000.0f, 0.0f, 56000.0f};
    ProductionPad* pad = pad_scene::PlacePad(kKindSoldierGenerator, kSideNatives, at);
    GroupUnitBuildings();
    gCurrentPlayer = gPlayerTable[kSideNatives];
    if (!pad || !pad->m_group || pad->m_group->Release(pad) < 0 || pad->m_group->Release(pad) < 0)
        std::abort();
    gCurrentPlayer = nullptr;
    citadel_scene::gTable[0]->SellUpgrade(3);
    gCurrentTick = 0;
}

// A carrier holds only a building that waits for it, so that no freed record is ever reached.
void CheckCarriers() {
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext) {
            auto* carrier = dynamic_cast<UpgradeCarrier*>(o);
            if (carrier && carrier->m_upgrade && carrier->m_upgrade->Carrier() != carrier) std::abort();
        }
    }
}

// Power-ups of the human side: one resting for good, one timed on the ground, one still falling.
void PlacePowerUps() {
    if (!ObjectBank::FindPrototype(kKindPowerUp, 0))
        ObjectBank::AddPrototype(kKindPowerUp, 0, new PowerUp(), CopyPowerUp);
    Player* side = gPlayerTable[0];
    const int32_t types[3] = {1, 5, 8}, flags[3] = {0, kPowerUpTimed, kPowerUpFalling | kPowerUpTimed};
    for (int32_t i = 0; i < 3; ++i) {
        auto* p = dynamic_cast<PowerUp*>(ObjectBank::Take(kKindPowerUp, 0));
        if (!p) std::abort();
        const float at[3] = {50000.0f + 600.0f * static_cast<float>(i), 0.0f, 50000.0f};
        p->PlacePowerUp(side->NewObjectId(), at, types[i], 40, flags[i]);
        side->AddObject(p);
    }
    for (int32_t n = 0; n < 10; ++n)
        for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            if (o->m_kind == kKindPowerUp) o->HandleUniverseTick();
}

// The map objects of the level: a teleporter pair on its pads, one owned by the human side and one
// serving every side; a gate of four blockers on the human side, lowered and still sinking down its
// chain; and the explored map under the fog of war, from a small overview picture, with one citadel
// of two seen.
void PlaceMapObjects() {
    static const bool filed = [] {
        constexpr float kExtents[3] = {200.0f, 300.0f, 60.0f};
        // The teleporter's own class may be filed already, with the scenes' effects.
        if (!ObjectBank::FindPrototype(kKindTeleporter, 0))
            ObjectBank::AddPrototype(kKindTeleporter, 0, new Teleporter(),
                                     [](const BasicObject* p) -> BasicObject* {
                                         return new Teleporter(static_cast<const Teleporter*>(p));
                                     });
        if (!ObjectBank::FindPrototype(kKindTeleporterPad, 0))
            ObjectBank::AddPrototype(kKindTeleporterPad, 0,
                                     new TeleporterPad(kExtents, 300.0f, nullptr, 0, nullptr),
                                     [](const BasicObject* p) -> BasicObject* {
                                         return new TeleporterPad(static_cast<const TeleporterPad*>(p));
                                     });
        ObjectBank::AddPrototype(kKindRisingBlocker, 0,
                                 new RisingBlocker(kExtents, 300.0f, nullptr, 0, nullptr),
                                 [](const BasicObject* p) -> BasicObject* {
                                     return new RisingBlocker(static_cast<const RisingBlocker*>(p));
                                 });
        return true;
    }();
    (void)filed;
    Player* human = gPlayerTable[0];
    Player* natives = gPlayerTable[kSideNatives];
    for (int32_t i = 0; i < 2; ++i) {
        BasicObject* pad = ObjectBank::Take(kKindTeleporterPad, 0);
        auto* teleporter = dynamic_cast<Teleporter*>(ObjectBank::Take(kKindTeleporter, 0));
        if (!pad || !teleporter) std::abort();
        float at[3] = {40000.0f + 8000.0f * static_cast<float>(i), 0.0f, 40000.0f};
        const float to[3] = {48000.0f - 8000.0f * static_cast<float>(i), 0.0f, 44000.0f};
        pad->Place(natives->NewObjectId(), at, 0, 0, 0);
        teleporter->Setup(natives->NewObjectId(), at, to, pad);
        teleporter->SetOwner(i == 0 ? human : nullptr);
        natives->AddObject(pad);
        natives->AddObject(teleporter);
    }
    float line[6] = {56000.0f, 0.0f, 40000.0f, 56000.0f, 0.0f, 42000.0f};
    gGates = new GateLine* [1] { new GateLine("gate_road", line, 2, human) };
    gGateCount = 1;
    if (gGates[0]->BlockerCount() != 4) std::abort();
    gGates[0]->Set(0);
    for (int32_t n = 0; n < 30; ++n, ++gCurrentTick)
        for (RisingBlocker* b = gGates[0]->m_firstBlocker; b; b = b->m_next) b->HandleUniverseTick();
    gCurrentTick = 0;

    static const std::string picture = "/tmp/halvoren-fuzz-overview-" + std::to_string(getpid()) + ".tga";
    constexpr int32_t kSide = 16;
    uint8_t pixels[kSide * kSide];
    for (int32_t i = 0; i < kSide * kSide; ++i)
        pixels[i] = static_cast<uint8_t>(i % kSide < kSide / 2 ? 100 : 52);
    plat::PaletteEntry palette[256] = {};
    if (!WriteTga8WithPalette(kSide, kSide, pixels, picture.c_str(), palette)) std::abort();
    gFogOfWar = 1;
    const int32_t window[4] = {26, 33, 90, 97};
    AllocGlideOverlayTextures(picture.c_str(), window, 1);
    std::remove(picture.c_str());
    ResetCitadelPoints(2);
    RevealExploredMap(40000.0f, 40000.0f, kRevealRadius);
    gCitadelPoints[0].revealed = 1;
}

// The blockers' cells are given back, so the next input's path finders start from clear maps.
void FreeMapObjects() {
    for (int32_t g = 0; g < gGateCount; ++g)
        for (RisingBlocker* b = gGates[g]->m_firstBlocker; b; b = b->m_next) b->ClearCell();
    FreeMovementPaths();
    FreeGlideMapBitmaps();
    ResetCitadelPoints(0);
    gFogOfWar = 0;
}

// The human side's four mine weapons, from the pool as a mission start takes them (the side gives them
// back when it is cleared): the Wraith's land mines, the drone's, the side's general mines and the
// boosted satchel charges. The same on the fresh sides a saved game is read over, so that each saved
// choice finds its weapon again.
constexpr int32_t kGeneralMineEntry = 9, kBoostedMineEntry = 10, kDroneMinePosition = 17, kMineWeapons = 4;
void ArmMines(HumanPlayer& side) {
    // The pool a mission start opens; the harness keeps it open across inputs.
    static const bool opened = [] {
        gWeaponSpecPool.Init(kMineWeapons, kPoolWeaponSpec, 1);
        return true;
    }();
    (void)opened;
    WeaponSpec** slots[kMineWeapons] = {&side.m_mineWeapon, &side.m_wraithSpecs[kDroneMinePosition - 1],
                                        &side.m_weaponSpecs[kGeneralMineEntry - 1],
                                        &side.m_weaponSpecs[kBoostedMineEntry - 1]};
    for (int32_t i = 0; i < kMineWeapons; ++i) {
        if (*slots[i]) continue;
        auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        if (!spec) std::abort();
        const int32_t p[WeaponSpec::kParameterCount] = {
            kKindGroundMine, 0, 40, 0, 20, 300 * i, 3, -1, 2, 80, 1, -1, 100, 0};
        spec->Set(p);
        *slots[i] = spec;
    }
}

// Ground mines of the human side, one of each weapon choice, and a killer-satellite strike a few
// ticks into its fall.
void PlaceMinesAndStrike() {
    static const bool filed = [] {
        const float extents[3] = {60.0f, 20.0f, 60.0f};
        if (!ObjectBank::FindPrototype(kKindGroundMine, 0))
            ObjectBank::AddPrototype(kKindGroundMine, 0, new GroundMine(extents, 60.0f, nullptr, 0, nullptr),
                                     CopyGroundMine);
        if (!ObjectBank::FindPrototype(kKindKsatStrike, 0))
            ObjectBank::AddPrototype(kKindKsatStrike, 0, new KsatStrike(), [](const BasicObject* p) {
                return static_cast<BasicObject*>(new KsatStrike(static_cast<const KsatStrike*>(p)));
            });
        return true;
    }();
    (void)filed;
    auto& side = *static_cast<HumanPlayer*>(gPlayerTable[0]);
    ArmMines(side);
    for (int32_t choice : {kMineSpecGeneral, kMineSpecLandMine, kMineSpecDrone, kMineSpecBoostedSatchel}) {
        BasicObject* mine = ObjectBank::Take(kKindGroundMine, 0);
        const float at[3] = {45000.0f + 500.0f * static_cast<float>(choice), 0.0f, 45000.0f};
        if (!DeployGroundMine(mine, side.NewObjectId(), at, MineSpecOf(&side, choice), kKindWraith))
            std::abort();
        side.AddObject(mine);
    }
    KsatStrike* strike = LaunchKsatStrike(side, 47000.0f, 47000.0f);
    if (!strike) std::abort();
    for (int32_t n = 0; n < 5; ++n) strike->HandleUniverseTick();
}

// Undamaged, each mine comes back with the weapon of the choice it was laid with, and the strike with
// it.
bool MinesAndStrikeCameBack() {
    auto& side = *static_cast<HumanPlayer*>(gPlayerTable[0]);
    int32_t mines = 0, strikes = 0;
    for (BasicObject* head : {&side.m_statics, &side.m_otherMovers, &side.m_units})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) {
            strikes += o->m_kind == kKindKsatStrike;
            const auto* mine = dynamic_cast<const GroundMine*>(o);
            if (!mine) continue;
            const auto choice = static_cast<int32_t>((mine->m_position[0] - 45000.0f) / 500.0f);
            if (!mine->m_spec || mine->m_spec != MineSpecOf(&side, choice)) return false;
            ++mines;
        }
    return mines == 4 && strikes == 1;
}

constexpr int32_t kDishPoint = 3, kChargeTicks = 40;

// The dish on the citadel's third hard point, charged part of the way.
bool HalfCharged(const Citadel* citadel) {
    const Upgrade* slot = citadel->m_slots[kDishPoint];
    const auto* dish = dynamic_cast<const KsatBuilding*>(slot ? slot->m_structure : nullptr);
    return dish && dish->m_charge > 0.0f && dish->m_charge < dish->m_capacity;
}

// The local side's small citadel as a level sets it up: two energy buildings and a dish, which has
// charged for a while when the state is written.
void FurnishEnergy() {
    if (!citadel_scene::FurnishEnergy(CitadelSide(0), 1)) std::abort();
    Upgrade* slot = citadel_scene::gTable[1]->m_slots[kDishPoint];
    auto* dish = dynamic_cast<KsatBuilding*>(slot ? slot->m_structure : nullptr);
    if (!dish) std::abort();
    for (int32_t n = 0; n < kChargeTicks; ++n) {
        citadel_scene::Tick();
        dish->HandleUniverseTick();
    }
    if (!HalfCharged(citadel_scene::gTable[1])) std::abort();
}

// The beams' pictures where the game's data keeps them, in the resource pack (the card's build reads
// them there) and as loose files in the game folder (the earlier build's), and the drawing prepared
// as a mission start prepares it before a save is read: a saved beam shot then makes its prototype,
// pictures and all, as it does in the game. The game folder is this run's own and goes at its end.
void ProvideBeamPictures() {
    static const bool provided = [] {
        constexpr int32_t kSide = 8;
        uint8_t pixels[kSide * kSide];
        for (int32_t i = 0; i < kSide * kSide; ++i) pixels[i] = static_cast<uint8_t>(200 + i % kSide);
        const std::vector<uint8_t> bmp = EncodeBmp8(kSide, kSide, pixels, nullptr);
        static const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("halvoren-fuzz-data-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "bitmaps");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        PackWriter pack;
        for (const char* name : {"flame.bmp", "spline.bmp"}) {
            pack.Add(std::string("bitmaps\\") + name, bmp);
            FILE* f = std::fopen((root / "bitmaps" / name).c_str(), "wb");
            if (!f || std::fwrite(bmp.data(), 1, bmp.size(), f) != bmp.size()) std::abort();
            std::fclose(f);
        }
        const std::vector<uint8_t> bytes = pack.Build();
        FILE* f = std::tmpfile();
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        OpenResourcePackStream(f); // the earlier build opens no pack: it reads the loose files
        plat::Fs().SetRoot(root.string());
        PrepareMissionDrawing();
        return true;
    }();
    (void)provided;
}

WeaponSpec& MountSpec() {
    static WeaponSpec spec;
    spec.m_refireTicks = 30;
    spec.m_ammo = 5;
    return spec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProvideBeamPictures();
    BasicObject owner;
    const float muzzle[3] = {0.0f, 0.0f, 0.0f};
    GunMount gun(&owner, &MountSpec(), -1, muzzle, muzzle, 0, 0, 3, 4, 0);
    const bool damageAWrittenState = size >= 1 && (data[0] & 1);
    const bool searching = damageAWrittenState && (data[0] & 2);
    const bool citadels = damageAWrittenState && (data[0] & 16);
    // The effects a mission start files before a save is read: the blasts and teleports in flight
    // with their own classes, the rest plain (a damaged record may name any kind).
    static const bool effects = [] {
        InstallWorldParts();
        pad_scene::FilePrototypes();
        for (uint8_t kind :
             {kKindDebrisChunk, kKindWreckPiece, kKindParticleSpray, kKindSmokePuff, kKindFire})
            if (!ObjectBank::FindPrototype(kind, 0)) ObjectBank::AddPlainPrototype(kind, 0, 0, true);
        return true;
    }();
    (void)effects;
    MakeSides(citadels);
    std::FILE* file = std::tmpfile();
    if (!file) std::abort();
    int32_t finderSum = 0, gridSum = 0, baseCells = 0;
    if (citadels) {
        // The strategist's maps round the citadels, one with a walled passage marked. Their build
        // uses the A* finder, so it comes before the searches below.
        const BaseCentre centres[3] = {{100, 100}, {128, 128}, {160, 90}};
        for (int32_t z = 110; z < 130; ++z) SetPlacementBit(120, z, kPlacementSet);
        gBaseAreaMaps.Build(centres, 3, 66);
        baseCells = MarkedBaseCells();
    }
    if (searching) {
        // A wall the search has to go round, so that it takes several calls.
        for (int32_t z = 70; z <= 130; ++z) SetPlacementBit(120, z, kPlacementSet);
        Path path;
        const int32_t id = gAStarPathFinder.StartSearch(100, 100, 140, 95, &path, -1.0f);
        if (id == 0 || gAStarPathFinder.SearchStep(id, &path) == 0) std::abort();
        finderSum = gAStarPathFinder.Checksum();
        // The grid finder in the middle of a wander with paths already finished.
        std::memset(gGridPathFinder.m_masterGrid, 0, sizeof gGridPathFinder.m_masterGrid);
        SetPassMapBit(2 * 104, 2 * 30, kPlacementSet);
        int32_t gridId = gGridPathFinder.StartWander(100, 30, 10.0f, &path);
        while (gridId != 0 && gGridPathFinder.m_lastFinished < 1)
            gridId = gGridPathFinder.SearchStep(gridId, &path);
        if (gridId == 0) std::abort();
        gridSum = gGridPathFinder.Checksum();
    }
    if (damageAWrittenState) {
        gMissionSwitches[kSwitchImperium] = 1;
        gMissionSwitches[kSwitchNatives] = 1;
        if (data[0] & 4) PlaceUnits();
        if (data[0] & 8) {
            FileFighters();
            PlaceFighters();
        }
        if (citadels) {
            BuildCitadels();
            StartStrategist();
        }
        if (data[0] & 32) PlacePowerUps();
        // The citadels' sides are made again before the read, and the gate's blockers with them; the
        // blockers' marks would move a running search's sum. Mines are read over fresh sides, which
        // would leave the gate's blockers behind.
        if ((data[0] & 128) && !citadels && !searching && !(data[0] & 64)) PlaceMapObjects();
        if (data[0] & 64) {
            PlaceMinesAndStrike();
            if (citadels) FurnishEnergy();
        }
        if (!WriteGameState(file, "sahara")) std::abort();
        SaveStream mountOut;
        mountOut.m_file = file;
        gun.Save(mountOut);
        std::fflush(file);
        const long length = std::ftell(file);
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        std::rewind(file);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
        for (size_t i = 1; i + 1 < size; i += 2) bytes[data[i] * bytes.size() / 256] ^= data[i + 1];
        if (size % 2 == 0) bytes.resize(data[size - 1] * bytes.size() / 256);
        std::fclose(file);
        file = std::tmpfile();
        if (!file) std::abort();
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        if (citadels) {
            FreeSides();
            gBaseAreaMaps.Free();
            MakeSides(true);
            citadel_scene::MakeCitadels(60000.0f, 60000.0f);
            StartStrategist();
        }
        if (data[0] & 64) {
            // Over fresh sides too, whose mine weapons are there again for the saved choices.
            if (!citadels) {
                FreeSides();
                MakeSides(false);
            }
            ArmMines(*static_cast<HumanPlayer*>(gPlayerTable[0]));
        }
    } else if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, file);
    }
    std::rewind(file);
    for (int32_t& s : gMissionSwitches) s = 0;

    char name[kSavedLevelNameBytes + 8];
    std::memset(name, 0x55, sizeof name);
    int32_t read = 0;
    if (ReadSavedLevelName(file, name, kSavedLevelNameBytes) && ReadSavedLevelSettings(file) &&
        ReadGameState(file))
        read = ReadSavedTick(file);
    if (read) {
        SaveStream mountIn;
        mountIn.m_file = file;
        const int32_t ammo = gun.m_ammo, lastFire = gun.m_lastFireTick;
        if (!gun.Load(mountIn) && (gun.m_ammo != ammo || gun.m_lastFireTick != lastFire)) std::abort();
        if (damageAWrittenState && size == 1 && (gun.m_ammo != 5 || gun.m_lastFireTick != 0)) std::abort();
        for (int32_t tick : {0, 1000, INT32_MAX}) {
            gCurrentTick = tick;
            gun.FireAt(&owner, 0);
        }
        gCurrentTick = 0;
    }
    if (damageAWrittenState && size == 1 && !read) std::abort(); // an undamaged state reads back
    if (damageAWrittenState && (data[0] & 64) && size == 1 && !MinesAndStrikeCameBack()) std::abort();
    if (citadels && read) {
        Citadel** table = citadel_scene::gTable;
        // Citadel 1 is neutral unless the energy buildings and the dish stand on it.
        const bool energy = data[0] & 64;
        if (size == 1 &&
            (!table[0]->m_slots[2] || !table[0]->m_slots[2]->Carrier() || !table[2]->m_slots[1] ||
             !table[2]->m_slots[1]->Carrier() || (table[1]->m_owner != nullptr) != energy))
            std::abort(); // undamaged, the buildings hang under their carriers again
        if (size == 1 && energy && !HalfCharged(table[1])) std::abort(); // and the dish goes on charging
        if (size == 1 && (gBaseAreaMaps.Count() != 3 || MarkedBaseCells() != baseCells)) std::abort();
        CheckCarriers();
        for (Citadel* citadel : citadel_scene::gTable)
            if (citadel->m_owner) citadel->SellUpgrade(1);
        for (int32_t n = 0; n < 200; ++n) {
            citadel_scene::Tick();
            CheckCarriers();
        }
        gCurrentTick = 0;
    }
    if (searching && size == 1 &&
        (!gAStarPathFinder.IsSearching() || gAStarPathFinder.Checksum() != finderSum))
        std::abort();
    if (searching && size == 1 && (!gGridPathFinder.IsSearching() || gGridPathFinder.Checksum() != gridSum))
        std::abort();
    // Whatever search was read runs on safely, and its paths can be asked for.
    Path rest;
    for (int32_t id = gAStarPathFinder.IsSearching(), calls = 0; id != 0 && calls < 100; ++calls)
        id = gAStarPathFinder.SearchStep(id, &rest);
    for (int32_t id = gGridPathFinder.IsSearching(), calls = 0; id != 0 && calls < 100; ++calls)
        id = gGridPathFinder.SearchStep(id, &rest);
    Path taken;
    gGridPathFinder.TakeResult(rest, &taken, 256);
    gGridPathFinder.RandomResult(&taken);
    gGridPathFinder.Clear();
    FreeBitMapSet();
    // The buffer's guard bytes are never written, and its text always ends inside it.
    for (size_t i = kSavedLevelNameBytes; i < sizeof name; ++i)
        if (name[i] != 0x55) std::abort();
    if (!std::memchr(name, 0, kSavedLevelNameBytes)) std::abort();

    std::fclose(file);
    FreeMapObjects();
    FreeSides();
    for (int32_t& s : gMissionSwitches) s = 0;
    gAStarPathFinder.Clear();
    ClearPassabilityGrid();
    return 0;
}
