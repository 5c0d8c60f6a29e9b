/*
 * Keeps a side's objects in three linked lists (statics, units, other movers) and runs the
 * whole-list work over them: ticking, thinking, search by id, checksum and clearing. AddObject
 * picks the list from the object's flags, and the later walks rely on that choice. PrepareUnits
 * turns the side's current levels into object prototypes and pooled weapon specs, so the levels
 * have to be stored before it runs; ClearMission gives the specs back. The free functions work on
 * gPlayerTable, which CreateSides fills by side number.
 */
#include "sides/Player.h"

#include <initializer_list>
#include <set>

#include "objects/TeleportExplosion.h"
#include "objects/WeaponSpec.h"
#include "sides/SideLookups.h"
#include "units/AI.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"

Player* gPlayerTable[kSideCount] = {};
Player* gPlayerList = nullptr;
Player* gCurrentPlayer = nullptr;
Player* gLocalPlayer = nullptr;
int32_t gAlliances[kSideCount][kSideCount] = {};
uint8_t gSidesInPlay = 0;
// One row per colour index, not per side number: SetColour may give a side any row. The second
// pair in a row repeats the first.
const uint8_t gSideColours[kSideCount][4] = {{246, 247, 246, 247}, {165, 168, 165, 168},
                                             {82, 83, 82, 83},     {10, 15, 10, 15},
                                             {251, 252, 251, 252}, {148, 152, 148, 152}};

Player::Player(int32_t side) : m_side(static_cast<uint16_t>(side)) {}

// The side sits in the low bits and the serial above it, so two sides can hand out the same serial
// without a clash. Serial 1 gives (1 << kIdSideBits) | m_side; FindObjectById takes the side back
// out with kIdSideMask.
int32_t Player::NewObjectId() {
    return (m_nextSerial++ << kIdSideBits) | m_side;
}

int32_t Player::AddObject(BasicObject* object) {
    BasicObject* head = &m_statics;
    // The unit flag counts only together with the moving flag: an object with kFlagUnit but
    // without kFlagMoves lands among the statics, and ThinkUnits will not reach it.
    if (object->m_flags & kFlagMoves) head = (object->m_flags & kFlagUnit) ? &m_units : &m_otherMovers;
    object->InsertInList(head);
    return 1;
}

void Player::SetColour(int32_t index) {
    // An index outside the table leaves the present colours as they are.
    if (index < 0 || index >= kSideCount) return;
    m_colourIndex = static_cast<uint16_t>(index);
    for (int i = 0; i < 4; ++i) m_colours[i] = m_artColours[i] = gSideColours[index][i];
}

// An object that removes itself during its update keeps its own next link, so the walk goes on.
void Player::HandleUniverseTick() {
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics}) {
        for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList()) o->HandleUniverseTick();
    }
}

BasicObject* Player::FindObject(int32_t id) {
    // Follows the raw links, unlike the tick and the checksum, so objects that NextLiveInList
    // passes over can still be found.
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext)
            if (o->m_id == id) return o;
    return nullptr;
}

int32_t Player::Checksum() {
    // Summed unsigned, so overflow wraps around instead of being undefined. Addition also makes
    // the result independent of the order of objects within the lists.
    uint32_t sum = 0;
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics})
        for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList())
            sum += static_cast<uint32_t>(o->Checksum());
    return static_cast<int32_t>(sum);
}

// Raw walk: units without hit points think too, and the next link is read after each think.
void Player::ThinkUnits() {
    // Cleared before any unit thinks, so the count starts afresh on each pass.
    m_convoyCount = 0;
    for (BasicObject* o = m_units.m_sideNext; o;) {
        // The cast holds only while everything in m_units is an AI; AddObject puts an object there
        // on its flags alone.
        static_cast<AI*>(o)->Think();
        o = o->m_sideNext;
    }
}

int32_t Player::GetStat(int32_t, int32_t stat, int32_t boosted) {
    if (stat < 0 || stat >= kUnitStatCount) return 0;
    return boosted ? gFallbackStatRecord.m_boosted[stat] : gFallbackStatRecord.m_base[stat];
}

// Takes the side out of FindObjectById's reach and restarts the ids at serial 1. The objects
// themselves stay in their lists until ClearMission deletes them.
int32_t Player::LeaveMission() {
    m_active = 0;
    m_nextSerial = 1;
    return 0;
}

void Player::ClearMission() {
    // Deletes the first object until the list is empty. This ends only because an object unlinks
    // itself from its list as it is destroyed, which moves the head on to the next one.
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics}) {
        while (head->m_sideNext) delete head->m_sideNext;
        head->m_sideNext = nullptr;
    }
    for (int32_t entry = 1; entry <= kWeaponSpecEntries; ++entry) {
        // The citadel turret's spec is neither released nor forgotten here.
        if (entry == kCitadelTurretSpecEntry) continue;
        WeaponSpec*& spec = m_weaponSpecs[entry - 1];
        if (spec) gWeaponSpecPool.Release(spec);
        // Forgetting the pointer keeps a second call from releasing the same spec twice.
        spec = nullptr;
    }
}

// A single unit is enough. Without units, a static that reports attacks still counts, and so does
// a teleport explosion in its kIn mode; other movers of any other kind do not.
int32_t Player::HasForcesLeft() {
    if (m_units.m_sideNext) return 1;
    for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext)
        if (o->m_flags & kFlagReportsAttacks) return 1;
    for (BasicObject* o = m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindTeleportExplosion && TeleportModeOf(o) == TeleportExplosion::kIn) return 1;
    return 0;
}

int32_t Player::CountObjects(int32_t kind) {
    int32_t n = 0;
    // The range is tested before the cast, since a kind of 257 would otherwise shrink to 1 and
    // count the wrong units.
    if (kind >= 0 && kind <= UINT8_MAX && IsUnitKind(static_cast<uint8_t>(kind))) {
        for (BasicObject* o = m_units.m_sideNext; o; o = o->m_sideNext) n += o->m_kind == kind;
    } else if (kind >= kKindSceneryBuilding && kind <= kLastSceneryBuildingModelKind) {
        // Scenery buildings share one object kind and differ by model, so the kind asked for
        // encodes the model: kKindSceneryBuilding + 2 counts the buildings with model index 2.
        for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext)
            n += o->m_kind == kKindSceneryBuilding &&
                 ObjectBank::ModelIndexOf(o) == kind - kKindSceneryBuilding;
    }
    return n;
}

void Player::AfterLoad() {
    for (BasicObject* head : {&m_units, &m_otherMovers, &m_statics})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) o->OnLoaded();
}

// The 14 parameters of a unit's own gun, from the base or the boosted half of its record.
void Player::TakeRecordSpec(int32_t entry, int32_t tag, int32_t kind, int32_t boosted, int32_t last) {
    const UnitStatRecord* record = GetStatRecord(kind);
    if (!record) record = &gFallbackStatRecord;
    const int32_t* w = boosted ? record->m_boosted : record->m_base;
    // Value 0 is the record's word 9, in the place where TakeTableSpec puts the shot kind. Value 7
    // is the round count, and -1 there means no limit.
    const int32_t p[14] = {w[9], w[14], w[10], w[13], w[4],  w[12], w[11],
                           -1,   w[15], w[17], w[18], w[16], w[19], last};
    gWeaponSpecPool.SetTag(tag);
    auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
    // Entries count from 1, slots from 0. The old pointer is overwritten without being released,
    // so ClearMission has to run between two preparations.
    m_weaponSpecs[entry - 1] = spec;
    if (spec) spec->Set(p);
}

// The row comes from the side, shot and carrier, but the level is the carrier's own: a tank's
// missile improves with the tank. Null when the three have no row.
const WeaponStatRecord* Player::CarriedWeapon(int32_t shotKind, int32_t carrierKind) {
    const WeaponLookup row = CarriedWeaponLookup(m_side, shotKind, carrierKind);
    if (!row.m_records || row.m_levels <= 0) return nullptr;
    // A level the side lacks (-1) reads the first row, as the unit's own record does.
    return &row.m_records[ClampLevel(GetLevel(carrierKind), row.m_levels)];
}

// A carried weapon's 14 parameters from its row's base or boosted half; only the missiles count
// their rounds (value 6), every other carried weapon fires without limit.
void Player::TakeTableSpec(int32_t entry, int32_t tag, int32_t shotKind, int32_t ownerKind, int32_t boosted) {
    const WeaponStatRecord* record = CarriedWeapon(shotKind, ownerKind);
    const int32_t none[kWeaponStatCount] = {};
    // Without a row all the words read as zero, so a missile gets 0 rounds while another weapon
    // keeps its -1.
    const int32_t* w = !record ? none : boosted ? record->m_boosted : record->m_base;
    const int32_t ammunition = shotKind == kKindTomahawkMissile ? w[6] : -1;
    const int32_t p[14] = {shotKind,   w[5], w[0], w[4],  w[1], w[3],  w[2],
                           ammunition, w[7], w[9], w[10], w[8], w[11], 0};
    gWeaponSpecPool.SetTag(tag);
    auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
    m_weaponSpecs[entry - 1] = spec;
    if (spec) spec->Set(p);
}

// Makes the prototypes first for each group, then its specs. Paired entries hold the base half
// first and the boosted half second, as 1 and 2 do for the soldier. Entry 17 is not filled here.
void Player::PrepareUnits() {
    auto prototype = [](int32_t kind, int32_t model, int32_t spares) {
        const auto kind8 = static_cast<uint8_t>(kind);
        const auto model16 = static_cast<int16_t>(model);
        ObjectBank::MakePrototype(kind8, model16);
        if (spares > 0) ObjectBank::MakeInstances(kind8, model16, spares);
    };
    // The unit gets a prototype without spares, its shot one with two ready instances; both models
    // are read at the side's present level.
    auto unitAndShot = [&](int32_t kind) {
        prototype(kind, GetStat(kind, kStatModel, 0), 0);
        prototype(GetStat(kind, kStatShotKind, 0), GetStat(kind, kStatShotModel, 0), 2);
    };
    m_convoyCount = 0;
    unitAndShot(kKindSoldier);
    const int32_t mineModel = GetWeaponStat(kKindGroundMine, kKindSoldier, kWeaponModel);
    prototype(kKindGroundMine, mineModel, 2);
    // The missile is built with the mine's model, so both follow the soldier's mine row.
    prototype(kKindTomahawkMissile, mineModel, 1);
    TakeRecordSpec(1, 7, kKindSoldier, 0);
    TakeRecordSpec(2, 8, kKindSoldier, 1);
    TakeTableSpec(9, 6, kKindGroundMine, kKindSoldier, 0);
    TakeTableSpec(10, 6, kKindGroundMine, kKindSoldier, 1);
    TakeTableSpec(11, 23, kKindTomahawkMissile, kKindSoldier, 0);
    TakeTableSpec(12, 24, kKindTomahawkMissile, kKindSoldier, 1);
    unitAndShot(kKindAITank);
    TakeRecordSpec(3, 5, kKindAITank, 0);
    TakeRecordSpec(4, 5, kKindAITank, 1);
    TakeTableSpec(5, 21, kKindTomahawkMissile, kKindAITank, 0);
    TakeTableSpec(6, 22, kKindTomahawkMissile, kKindAITank, 1);
    unitAndShot(kKindAav);
    TakeRecordSpec(7, 4, kKindAav, 0);
    TakeRecordSpec(8, 4, kKindAav, 1);
    prototype(kKindBomber, GetStat(kKindBomber, kStatModel, 0), 0);
    // Bombs and flares share the bomber's shot model.
    const int32_t bombModel = GetStat(kKindBomber, kStatShotModel, 0);
    prototype(kKindBomb, bombModel, 3);
    prototype(kKindFlare, bombModel, 4);
    prototype(kKindConvoyTruck, GetStat(kKindConvoyTruck, kStatModel, 0), 0);
    // Each row is kind, spec entry, tag. Turrets get a base spec only, and the last parameter is
    // nonzero for the SAM site alone: its row fills slot 15 with 81920 as value 13.
    const int32_t turrets[4][3] = {
        {kKindTurret, 13, 3}, {kKindLightTurret, 14, 2}, {kKindHeavyTurret, 15, 8}, {kKindSamSite, 16, 1}};
    for (const auto& t : turrets) {
        unitAndShot(t[0]);
        TakeRecordSpec(t[1], t[2], t[0], 0, t[0] == kKindSamSite ? 81920 : 0);
    }
    TakeTableSpec(18, 9, kKindLaserShot, kKindBomber, 0);
    TakeTableSpec(19, 10, kKindLaserShot, kKindBomber, 1);
    const WeaponStatRecord* torpedo = CarriedWeapon(kKindMoleTorpedo, kKindAav);
    // A side without a torpedo row falls back to model 0.
    prototype(kKindMoleTorpedo, torpedo ? torpedo->m_base[kWeaponModel] : 0, 0);
    TakeTableSpec(20, 11, kKindMoleTorpedo, kKindAav, 0);
    TakeTableSpec(21, 12, kKindMoleTorpedo, kKindAav, 1);
    TakeTableSpec(22, 9, kKindLaserShot, kKindAav, 0);
    TakeTableSpec(23, 10, kKindLaserShot, kKindAav, 1);
}

BasicObject* FindObjectById(int32_t id) {
    const int32_t side = id & kIdSideMask;
    // The side bits can hold numbers beyond the table, so the range is tested before the look-up.
    if (side >= kSideCount) return nullptr;
    Player* player = gPlayerTable[side];
    if (!player || !player->m_active) return nullptr;
    return player->FindObject(id);
}

int32_t IsSideFlagSet(int32_t index) {
    // Masking keeps the shift defined for any index: 33 tests bit 1, and 8 to 31 give 0 because
    // the flags are only eight bits wide.
    return (gSidesInPlay >> (index & 31)) & 1;
}

void ResetAlliances() {
    for (int32_t a = 0; a < kSideCount; ++a)
        for (int32_t b = 0; b < kSideCount; ++b) gAlliances[a][b] = a == b;
    // Set in both directions, since each side has its own row.
    gAlliances[kSideImperium][kSideNatives] = gAlliances[kSideNatives][kSideImperium] = 1;
}

void AddPlainPrototypesForSides(uint8_t kind, uint32_t flags, bool moves) {
    // A set, so a model shared by several sides is registered once, and in ascending order
    // whatever the order of the sides. Negative models are dropped below.
    std::set<int32_t> models;
    for (Player* side : gPlayerTable)
        if (side) models.insert(side->GetStat(kind, kStatModel, 0));
    for (int32_t model : models)
        if (model >= 0) ObjectBank::AddPlainPrototype(kind, static_cast<int16_t>(model), flags, moves);
}

// Every index other than the Imperium's and the natives' makes a human side. The caller owns the
// object.
Player* NewSide(int32_t index) {
    if (index == kSideImperium) return new ImperiumPlayer(index);
    if (index == kSideNatives) return new NativePlayer(index);
    return new HumanPlayer(index);
}

void CreateSides() {
    for (int32_t side = 0; side < kSideCount; ++side) gPlayerTable[side] = NewSide(side);
}
