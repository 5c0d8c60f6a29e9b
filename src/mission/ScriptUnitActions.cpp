/*
 * Carries out the script's actions on units and places: creating, destroying and teleporting
 * units, power-ups, paths, teleporters, gates, citadels, satellite strikes and location lookups.
 * Constructors store names, sides and points, and some already look things up or prepare models;
 * Execute then resolves sides and most names afresh, checks them and hands the work to
 * ScriptServices or to the object itself. Every Execute returns 1 even when it did nothing, so the
 * result says nothing about success. The two creating actions bind their new object to a script
 * name, through which the other actions find it.
 */
#include <cstring>

#include <algorithm>

#include "audio/SoundManager.h"
#include "frame/TextCopy.h"
#include "mission/ScriptActions.h"
#include "mission/ScriptServices.h"
#include "mission/ScriptValues.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "units/AI.h"
#include "world/MovementPath.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"

namespace {

// Counts the candidates after the script's own spot. The tenth is computed but not tested, so at
// most ten spots are tested: the first and nine retries.
constexpr int32_t kPlacementTries = 10;
constexpr float kFarthestRetry = 3000.0f;
// The earlier build retries at the farthest distance alone, and places the unit at the tenth
// candidate even when none passed.
constexpr bool kRetryAtFixedDistance = PYXEN_BUILD;
constexpr bool kPlaceAtLastCandidate = PYXEN_BUILD;

// Entry of a name at this run; "NULL" has none.
ScriptNameEntry* LiveEntry(const char* name) {
    ScriptNameEntry* entry = FindScriptName(name);
    return entry && entry->LiveObject() ? entry : nullptr;
}

// A unit standing on the ground has its collision centre that high above it.
float GroundOffset(const BasicObject* unit) {
    return unit->m_halfExtents[1];
}

// These kinds skip the ground test and keep the script's height where the terrain lets them.
bool Flies(uint8_t kind) {
    return kind == kKindBomber || kind == kKindAav;
}

// A square of the placement map is enclosed when its four neighbours are all set.
bool Enclosed(int32_t cx, int32_t cz) {
    return IsCellBlocked(cx - 1, cz) && IsCellBlocked(cx + 1, cz) && IsCellBlocked(cx, cz - 1) &&
           IsCellBlocked(cx, cz + 1);
}

// An open cell takes any kind. A blocked one takes the three walking kinds, and then only if at
// least one of its four neighbours is open.
bool GroundAllows(uint8_t kind, const float* spot) {
    const int32_t cx = static_cast<int32_t>(spot[0] / kCellSize),
                  cz = static_cast<int32_t>(spot[2] / kCellSize);
    if (!IsCellBlocked(cx, cz)) return true;
    const bool walks = kind == kKindAITank || kind == kKindSoldier || kind == kKindConvoyTruck;
    return walks && !Enclosed(cx, cz);
}

// A null entry is accepted, so an object made under an unknown name simply stays unnamed. Clearing
// the flags keeps marks of the name's earlier object from carrying over to the new one.
void Bind(ScriptNameEntry* entry, BasicObject* object) {
    if (!entry) return;
    entry->Bind(object);
    entry->flags = 0;
}

// GET_LOCATION: a point round the object at the distance, or (0, 0, 0).
void LocateAround(const BasicObject* object, int32_t locIndex, float distance) {
    ScriptLocVariable* target = LocVariableAt(locIndex);
    // Without a target variable nothing is written; without a usable object the variable is
    // zeroed, so a script does not go on with an old point.
    if (!target) return;
    if (!object || !IsInsideWorldEdges(object->m_position[0], object->m_position[2])) {
        target->x = target->y = target->z = 0.0f;
        return;
    }
    // The height is the object's own, not that of the terrain at the chosen point.
    target->y = object->m_position[1];
    RandomPointOnCircle(object->m_position[0], object->m_position[2], distance, &target->x, &target->z);
}

} // namespace

CreateUnitAction::CreateUnitAction(int32_t slot, int32_t variable, const ScriptPoint& point, uint8_t kind,
                                   int32_t heading, const char* name, const char* leader,
                                   const char* follower)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)), m_point(point), m_kind(kind),
      m_heading(static_cast<int16_t>(heading)) {
    CopyTextInto(m_name, name);
    CopyTextInto(m_leaderName, leader);
    CopyTextInto(m_followerName, follower);
    const bool generator = kind == kKindSoldierGenerator || kind == kKindAavGenerator ||
                           kind == kKindTankGenerator || kind == kKindBomberGenerator;
    const bool nativeBuilding = kind >= kKindSceneryBuilding && kind <= kLastSceneryBuildingModelKind;
    // Has to happen in the constructor, since Execute runs in play, when no prototype can be made.
    if (generator || nativeBuilding) GetScriptServices().PrepareBuildingPrototype(kind);
}

// Takes a unit from the bank, searches for a free spot starting with the script's own, and
// teleports the unit in. The checks on point, name and side come before Take because from then on
// every exit must either place the unit or return it.
int32_t CreateUnitAction::Execute() {
    m_point.Refresh();
    float* spot = m_point.point;
    if (!IsInsideWorldEdges(spot[0], spot[2])) return 1;
    ScriptNameEntry* entry = FindScriptName(m_name);
    // While the name's object lives, running the action again makes no second unit. An unknown
    // name does not block creation.
    if (entry && entry->LiveObject()) return 1;
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    if (!side) return 1;
    // Kinds in the scenery range share one bank kind and differ by model: a kind 3 above
    // kKindSceneryBuilding is taken as kKindSceneryBuilding with model 3. For other kinds the
    // model comes from the side's stats.
    BasicObject* unit =
        m_kind >= kKindSceneryBuilding && m_kind <= kLastSceneryBuildingModelKind
            ? ObjectBank::Take(kKindSceneryBuilding, static_cast<int16_t>(m_kind - kKindSceneryBuilding))
            : ObjectBank::Take(m_kind, static_cast<int16_t>(side->GetStat(m_kind, 3, 0)));
    if (!unit) return 1;
    const float offset = GroundOffset(unit);
    // Writes through to m_point, as spot points into it. A flying unit's first spot keeps the
    // height the script gave.
    if (!Flies(m_kind)) spot[1] = GetTerrainHeight(spot[0], spot[2]) + offset;
    float place[3] = {spot[0], spot[1], spot[2]};
    bool found = (Flies(m_kind) || GroundAllows(m_kind, place)) && unit->IsSpaceFree(place);
    // Each candidate lies round the original spot, not round the previous candidate, so the search
    // does not drift away.
    for (int32_t retry = 1; !found; ++retry) {
        // Unless the distance is fixed, it starts at the unit's diameter and reaches towards 3000.
        // With a radius of 100, m is 200, and a random value of 0.5 gives 200 + 1400 = 1600.
        const int32_t m = static_cast<int32_t>(unit->m_radius * 2.0f);
        const float d =
            kRetryAtFixedDistance
                ? kFarthestRetry
                : static_cast<float>(m + static_cast<int32_t>((kFarthestRetry - m) * NextRandomValue()));
        RandomPointOnCircle(spot[0], spot[2], d, &place[0], &place[2]);
        if (kPlaceAtLastCandidate) {
            // A spot near the edge puts candidates outside the world, where registering the unit would
            // end the game: each is pulled back inside by the unit's radius.
            const float margin = std::max(unit->m_radius, 1.0f);
            place[0] = std::clamp(place[0], margin, kWorldSize - margin);
            place[2] = std::clamp(place[2], margin, kWorldSize - margin);
        }
        const float ground = GetTerrainHeight(place[0], place[2]) + offset;
        if (Flies(m_kind)) {
            // The asked height holds unless the ground is higher: asked 500 over ground that needs
            // 650 gives 650.
            place[1] = spot[1] > ground ? spot[1] : ground;
        } else {
            place[1] = ground;
        }
        if (retry == kPlacementTries) {
            if (kPlaceAtLastCandidate) break;
            // The unit was taken but not placed, so it goes back to the bank here.
            ObjectBank::Return(unit);
            return 1;
        }
        found = (Flies(m_kind) || GroundAllows(m_kind, place)) && unit->IsSpaceFree(place);
    }
    GetScriptServices().TeleportIn(unit, *side, place, m_heading);
    // Follows TeleportIn because that call gives the unit its new id, and the name must refer to
    // the unit under that id.
    Bind(entry, unit);
    return 1;
}

CreatePuAction::CreatePuAction(int32_t slot, int32_t variable, const char* name, float minRadius,
                               float maxRadius, int32_t type, const ScriptValue& amount)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_fixed(0), m_minRadius(minRadius),
      m_maxRadius(maxRadius), m_type(type), m_amount(amount) {
    CopyTextInto(m_name, name);
    // A fixed type's model can be loaded now; a random type is not known until Execute picks it.
    if (m_type != kPowerUpRandom) GetScriptServices().LoadPowerUpModel(m_type);
}

CreatePuAction::CreatePuAction(int32_t slot, int32_t variable, const char* name, const ScriptPoint& point,
                               int32_t type, const ScriptValue& amount)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_fixed(1), m_point(point), m_type(type),
      m_amount(amount) {
    CopyTextInto(m_name, name);
    if (m_type != kPowerUpRandom) GetScriptServices().LoadPowerUpModel(m_type);
}

int32_t CreatePuAction::Execute() {
    m_point.Refresh();
    // A point from the script's arithmetic is not trusted to lie in the world.
    if (m_fixed && !IsInsideWorldEdges(m_point.point[0], m_point.point[2])) return 1;
    HumanPlayer* side = HumanSideOf(ResolveScriptSide(m_side, kScriptSideHuman));
    if (!side) return 1;
    ScriptServices& services = GetScriptServices();
    int32_t type = m_type, amount = 0;
    // A random pick fills in both type and amount, so the script's own amount counts for fixed
    // types alone. A pick of 0 makes nothing.
    if (type != kPowerUpRandom) {
        amount = GetScriptValueOrConstant(m_amount);
    } else if (!services.PickRandomItem(*side, &type, &amount)) {
        return 1;
    }
    // The radii lose their fractions here: 150.9 becomes 150.
    BasicObject* made = m_fixed ? services.SpawnScripted(*side, m_point.point, type, amount)
                                : services.DropObject(*side, 1, 2048, static_cast<int32_t>(m_minRadius),
                                                      static_cast<int32_t>(m_maxRadius), type, amount);
    // Unlike CreateUnitAction, this does not ask whether the name still has a live object; the
    // name moves to the new one. If nothing was made, the name keeps what it had.
    if (made) Bind(FindScriptName(m_name), made);
    return 1;
}

DestroyUnitAction::DestroyUnitAction(const char* name) {
    CopyTextInto(m_name, name);
}

int32_t DestroyUnitAction::Execute() {
    if (ScriptNameEntry* entry = LiveEntry(m_name)) {
        // Held in a local so that Die and Remove reach the same object even if the entry changes
        // in between.
        BasicObject* object = entry->object;
        object->Die(nullptr);
        object->Remove();
    }
    return 1;
}

RemoveUnitAction::RemoveUnitAction(const char* name) {
    CopyTextInto(m_name, name);
}

int32_t RemoveUnitAction::Execute() {
    ScriptNameEntry* entry = LiveEntry(m_name);
    // An object already on its way out is left alone, so its departure is not started twice.
    if (!entry || (entry->object->m_flags & kFlagLeavingWorld)) return 1;
    GetScriptServices().TeleportOut(entry->object);
    return 1;
}

GetLocationHtankAction::GetLocationHtankAction(int32_t slot, int32_t variable, int32_t locIndex,
                                               float distance)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)), m_locIndex(locIndex), m_distance(distance) {}

int32_t GetLocationHtankAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideHuman);
    // An inactive side, or one whose m_wraith is missing or has no hit points, leads to (0, 0, 0).
    const HumanPlayer* human = side && side->m_active ? LivingHumanSide(side) : nullptr;
    LocateAround(human ? human->m_wraith : nullptr, m_locIndex, m_distance);
    return 1;
}

// The entry is looked up once, here, so the name must be in the list already and the entry must
// outlive the action. LiveObject is asked at each run, so a name bound later still works.
GetLocationAction::GetLocationAction(const char* name, int32_t locIndex, float distance)
    : m_entry(FindScriptName(name)), m_locIndex(locIndex), m_distance(distance) {}

int32_t GetLocationAction::Execute() {
    LocateAround(m_entry ? m_entry->LiveObject() : nullptr, m_locIndex, m_distance);
    return 1;
}

// The path is borrowed, not owned, and must be a MovementPath, as Execute casts it back to that
// type.
SetMovementPathAction::SetMovementPathAction(const char* name, void* path) : m_path(path) {
    CopyTextInto(m_name, name);
}

int32_t SetMovementPathAction::Execute() {
    if (ScriptNameEntry* entry = LiveEntry(m_name))
        entry->object->FollowPath(static_cast<const MovementPath*>(m_path));
    return 1;
}

SetTeleporterAction::SetTeleporterAction(const char* name, int32_t active) : m_active(active) {
    CopyTextInto(m_name, name);
}

int32_t SetTeleporterAction::Execute() {
    if (ScriptNameEntry* entry = LiveEntry(m_name))
        GetScriptServices().SetTeleporterActive(entry->object, m_active);
    return 1;
}

SetTportOwnerAction::SetTportOwnerAction(const char* name, int32_t slot, int32_t variable)
    : m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {
    CopyTextInto(m_name, name);
}

int32_t SetTportOwnerAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    // Without a side the teleporter keeps its present owner.
    if (!side) return 1;
    if (ScriptNameEntry* entry = LiveEntry(m_name))
        GetScriptServices().SetTeleporterOwner(entry->object, side);
    return 1;
}

// The gate is looked up once. An unknown name leaves -1, and Execute then does nothing.
SetGateAction::SetGateAction(const char* name, const ScriptValue& state)
    : m_gateIndex(GetScriptServices().FindGate(name)), m_state(state) {}

int32_t SetGateAction::Execute() {
    const int32_t value = GetScriptValueOrConstant(m_state);
    ScriptServices& services = GetScriptServices();
    int32_t* up = m_gateIndex < 0 ? nullptr : services.GateUpFlag(m_gateIndex);
    // The comparison is with the exact value, not just up or down. An equal value leaves the gate
    // alone; otherwise any nonzero value raises it and is stored as the new flag.
    if (!up || value == *up) return 1;
    if (value) {
        services.RaiseGate(m_gateIndex);
    } else {
        services.LowerGate(m_gateIndex);
    }
    *up = value;
    return 1;
}

int32_t ImpGrabCitadelAction::Execute() {
    int32_t citadel = m_citadel;
    // A citadel of -1 means the number comes from a variable. A missing variable leaves -1, which
    // the range check below refuses.
    if (citadel == -1) {
        const ScriptIntVariable* variable = IntVariableAt(m_citadelVariable);
        citadel = variable ? variable->value : -1;
    }
    Player* imperium = gPlayerTable[kSideImperium];
    ScriptServices& services = GetScriptServices();
    if (!imperium || !imperium->m_active || citadel < 0 || citadel >= services.CitadelCount()) return 1;
    // Only a citadel without an owner is taken; one held by any side stays as it is.
    if (!services.CitadelOwner(citadel)) services.CaptureCitadel(citadel, *imperium);
    return 1;
}

KillerSatAction::KillerSatAction(int32_t slot, int32_t variable, const ScriptPoint& point)
    : m_point(point), m_side(MakeScriptSide(slot, variable, kScriptSideAny)) {}

int32_t KillerSatAction::Execute() {
    Player* side = ResolveScriptSide(m_side, kScriptSideAny);
    if (!side) return 1;
    m_point.Refresh();
    // The strike starts 10000 above the terrain, so ground at 300 gives 10300. The sound distance
    // below is measured to this raised point too.
    m_point.point[1] = GetTerrainHeight(m_point.point[0], m_point.point[2]) + 10000.0f;
    GetScriptServices().LaunchKillerSat(*side, m_point.point);
    gSoundManager.Play(kSoundKillerSat, SoundDistanceSq(m_point.point), 1.0f, 0, 0, 0);
    return 1;
}

RefreshWeaponsAction::RefreshWeaponsAction(int32_t slot, int32_t variable)
    : m_side(MakeScriptSide(slot, variable, kScriptSideHuman)) {}

int32_t RefreshWeaponsAction::Execute() {
    if (HumanPlayer* side = LivingHumanSide(ResolveScriptSide(m_side, kScriptSideHuman)))
        GetScriptServices().RefillWeapons(*side);
    return 1;
}
