/*
 * Carries out what script rules ask of the running game, passing each request to the sides,
 * citadels, gates, teleporters, HUD and object bank. Citadels and gates are named by their index
 * in the world's tables. Those lookups check the index and the table entry, so a bad number ends
 * in null, 0, -1 or no action. Teleport effects come from the object bank, and when none is to be
 * had the unit is placed or removed directly.
 */
#include "mission/ScriptServices.h"

#include <strings.h>

#include <cstring>

#include "audio/SoundManager.h"
#include "frame/Installed.h"
#include "mission/GridFile.h"
#include "mission/GridServices.h"
#include "mission/ScriptNames.h"
#include "objects/KsatStrike.h"
#include "objects/PowerUp.h"
#include "objects/RisingBlocker.h"
#include "objects/TeleportExplosion.h"
#include "objects/Teleporter.h"
#include "objects/Upgrade.h"
#include "render/WorldSize.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudMessages.h"
#include "tank/NavPoints.h"
#include "tank/Wraith.h"
#include "units/CitadelTurret.h"
#include "world/BasicObject.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

namespace {
// constinit rules out initialisation at run time, so the holder is ready before any other file's
// static constructors use it.
constinit Installed<ScriptServices> gServices;
} // namespace

ScriptServices& GetScriptServices() {
    return gServices.Get();
}

void SetScriptServices(ScriptServices* services) {
    gServices.Set(services);
}

// The unit is not added to the side here when an effect is found: the effect is added and carries
// the unit. Without one the unit takes the new id itself and appears at once.
void ScriptServices::TeleportIn(BasicObject* unit, Player& side, const float* spot, int32_t heading) {
    auto* effect = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
    if (!effect) {
        unit->Place(side.NewObjectId(), spot, heading, 0, 0);
        side.AddObject(unit);
        return;
    }
    effect->Begin(side.NewObjectId(), spot, heading, unit, TeleportExplosion::kIn, 0);
    side.AddObject(effect);
}

void ScriptServices::LaunchKillerSat(Player& side, const float* point) {
    // Just the first and third coordinates are passed on; the height is left out.
    LaunchKsatStrike(side, point[0], point[2]);
}

// The effect is its side's: the object leaves when it finishes, and then its names learn it is gone.
// Without an effect to carry it the object leaves at once.
void ScriptServices::TeleportOut(BasicObject* object) {
    Player* side = SideOfId(object->m_id);
    // An object whose id belongs to no side has nobody to own the effect, so none is taken from
    // the bank and it leaves at once.
    auto* effect =
        side ? static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0)) : nullptr;
    if (!effect) {
        // The names are marked first, because they are found by the object's id and the object is
        // not touched again after Remove.
        MarkTeleportedOut(object->m_id);
        object->Remove();
        return;
    }
    effect->Begin(side->NewObjectId(), object->m_position, 0, object, TeleportExplosion::kOut, 0);
    side->AddObject(effect);
}

void MarkTeleportedOut(int32_t id) {
    // The walk starts at the entry after the list's head. It does not stop at a match, since
    // several names may hold the same id.
    for (ScriptNameEntry* entry = gScriptNames ? gScriptNames->next : nullptr; entry; entry = entry->next)
        if (entry->objectId == id) entry->flags |= kScriptNameTeleportedOut;
}

int32_t ScriptServices::PickRandomItem(HumanPlayer& side, int32_t* type, int32_t* amount) {
    // A script's draw never asks whether the Wraith carries the special weapon.
    return side.PickRandomItem(type, amount, 0);
}

void ScriptServices::LoadPowerUpModel(int32_t type) {
    ::LoadPowerUpModel(type);
}

BasicObject* ScriptServices::SpawnScripted(HumanPlayer& side, const float* point, int32_t type,
                                           int32_t amount) {
    return side.SpawnScripted(0, point, type, amount);
}

BasicObject* ScriptServices::DropObject(HumanPlayer& side, int32_t flag, int32_t arc, int32_t minRadius,
                                        int32_t maxRadius, int32_t type, int32_t amount) {
    // The arc is narrowed to 16 bits, so a value beyond that range wraps: 40000 arrives as -25536.
    return side.DropObject(flag, static_cast<int16_t>(arc), minRadius, maxRadius, type, amount);
}

void ScriptServices::PostHudMessage(const char* text, int32_t kind) {
    // Without HUD messages the text is dropped, not kept for later.
    if (gHudMessages) gHudMessages->Post(text, kind);
}

void ScriptServices::ShowBillboard(int32_t seconds, const char* text) {
    ShowCenterMessage(seconds, text);
}

void ScriptServices::PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0, 0, 0);
}

int32_t ScriptServices::SetNavPoint(float u, float v, int32_t index) {
    // A point outside the world sets nothing. The caller gets its own index back if that is a
    // valid one, else -1, so asking with -1 off the map returns -1.
    if (!IsInsideWorldEdges(u, v)) return index < 0 || index >= kNavPointCount ? -1 : index;
    return ::SetNavPoint(u, v, index);
}

void ScriptServices::RemoveNearestNavPoint(float u, float v) {
    if (IsInsideWorldEdges(u, v)) ::RemoveNearestNavPoint(u, v);
}

void ScriptServices::ClearNavPoint(int32_t index) {
    ::ClearNavPoint(index);
}

void ScriptServices::EndMission(HumanPlayer& side, int32_t win, const char* text, int32_t delay,
                                int32_t aborted) {
    side.EndMission(win, text, delay, aborted);
}

int32_t ScriptServices::CitadelCount() {
    // Gives 0 while there is no table, so the range checks and loops built on this count never
    // reach into a null table.
    return gCitadelTable ? gCitadelCount : 0;
}

// Null has several meanings: a number out of range, an empty table entry, or a citadel whose owner
// is null.
Player* ScriptServices::CitadelOwner(int32_t citadel) {
    return citadel >= 0 && citadel < CitadelCount() && gCitadelTable[citadel]
               ? gCitadelTable[citadel]->m_owner
               : nullptr;
}

// 0 means no such citadel or nothing in its first slot, 1 a base without a finished tower, 2 a
// tower that has stopped rising.
int32_t ScriptServices::CitadelTurretState(int32_t citadel) {
    if (citadel < 0 || citadel >= CitadelCount() || !gCitadelTable[citadel]) return 0;
    const Upgrade* base = gCitadelTable[citadel]->m_slots[0];
    if (!base) return 0;
    // The tower counts as finished once it has risen all its steps.
    const auto* tower = dynamic_cast<const CitadelTurret*>(base->m_structure);
    // The cast gives null for a missing structure as well as for one of another class; both count
    // as 1.
    return tower && !tower->IsRising() ? 2 : 1;
}

int32_t* ScriptServices::CitadelLode(int32_t citadel) {
    // The leading :: is needed: without it the name would find this method and the call would
    // never end.
    return ::CitadelLode(citadel);
}

int32_t ScriptServices::OwnedCitadelCount(Player& side) {
    const auto* owner = dynamic_cast<const CitadelPlayer*>(&side);
    // A side that is not a CitadelPlayer fails the cast and counts as owning none.
    return owner ? static_cast<int32_t>(owner->OwnedCitadels().size()) : 0;
}

// Turns a position in the side's own list into an index of the world's table. If a side owns table
// citadels 4 and 7, entry 1 gives 7 and entry 2 gives -1.
int32_t ScriptServices::OwnedCitadel(Player& side, int32_t entry) {
    const auto* owner = dynamic_cast<const CitadelPlayer*>(&side);
    if (!owner || entry < 0 || entry >= static_cast<int32_t>(owner->OwnedCitadels().size())) return -1;
    const Citadel* citadel = owner->OwnedCitadels()[static_cast<size_t>(entry)];
    for (int32_t i = 0; i < CitadelCount(); ++i)
        if (gCitadelTable[i] == citadel) return i;
    return -1;
}

void ScriptServices::CaptureCitadel(int32_t citadel, Player& side) {
    if (citadel >= 0 && citadel < CitadelCount() && gCitadelTable[citadel])
        gCitadelTable[citadel]->Capture(&side, 1);
}

// Names must match in case, and as the loop runs to the end, the last of several equal names wins.
// A null name gives -1.
int32_t ScriptServices::FindGate(const char* name) {
    int32_t found = -1;
    for (int32_t i = 0; name && gGates && i < gGateCount; ++i)
        if (gGates[i] && std::strcmp(gGates[i]->m_name, name) == 0) found = i;
    return found;
}

namespace {

GateLine* GateAt(int32_t gate) {
    return gGates && gate >= 0 && gate < gGateCount ? gGates[gate] : nullptr;
}

// Null both for a bad gate number and for a gate without blockers, which lets RaiseGate and
// LowerGate do nothing in either case.
RisingBlocker* FirstBlockerOf(int32_t gate) {
    GateLine* line = GateAt(gate);
    return line ? line->m_firstBlocker : nullptr;
}

Teleporter* AsTeleporter(BasicObject* object) {
    // The kind is compared first, then the cast confirms the class; any other object gives null
    // and the teleporter calls ignore it.
    return object && object->m_kind == kKindTeleporter ? dynamic_cast<Teleporter*>(object) : nullptr;
}

} // namespace

int32_t* ScriptServices::GateUpFlag(int32_t gate) {
    GateLine* line = GateAt(gate);
    // Points at the gate's own field, so a write through it changes the gate's flag directly. It
    // moves no blocker.
    return line ? &line->m_raised : nullptr;
}

void ScriptServices::RaiseGate(int32_t gate) {
    if (RisingBlocker* first = FirstBlockerOf(gate)) first->Raise();
}

void ScriptServices::LowerGate(int32_t gate) {
    if (RisingBlocker* first = FirstBlockerOf(gate)) first->Lower();
}

void ScriptServices::SetTeleporterActive(BasicObject* object, int32_t active) {
    if (Teleporter* teleporter = AsTeleporter(object)) teleporter->SetActive(active);
}

void ScriptServices::SetTeleporterOwner(BasicObject* object, Player* side) {
    if (Teleporter* teleporter = AsTeleporter(object)) teleporter->SetOwner(side);
}

// Unlike gate names, path names match in any case, and the first match wins. Entries without a
// name are passed over.
void* ScriptServices::FindMovementPath(const char* name) {
    for (int32_t i = 0; name && gMovementPaths && i < gMovementPathCount; ++i)
        if (gMovementPaths[i] && gMovementPaths[i]->name && strcasecmp(gMovementPaths[i]->name, name) == 0)
            return gMovementPaths[i];
    return nullptr;
}

void ScriptServices::PrepareBuildingPrototype(uint8_t kind) {
    // Scenery kinds are one run of numbers sharing one prototype kind; the distance from the first
    // is the model. The kind two above kKindSceneryBuilding thus asks for model 2.
    if (kind >= kKindSceneryBuilding && kind <= kLastSceneryBuildingModelKind) {
        const auto model = static_cast<int16_t>(kind - kKindSceneryBuilding);
        if (!ObjectBank::FindPrototype(kKindSceneryBuilding, model))
            ObjectBank::MakePrototype(kKindSceneryBuilding, model);
        return;
    }
    Player* natives = gPlayerTable[kSideNatives];
    if (!natives) return;
    // Other kinds take their model from the natives' stats, so without that side nothing can be
    // prepared.
    const auto model = static_cast<int16_t>(natives->GetStat(kind, 3, 0));
    // Looked up first so that a prototype already there is used again and not made twice.
    if (!ObjectBank::FindPrototype(kind, model)) ObjectBank::MakePrototype(kind, model);
}

float ScriptServices::PowerShare(HumanPlayer& side, int32_t share) {
    const auto* wraith = dynamic_cast<const Wraith*>(side.m_wraith);
    if (!wraith) return 0.0f;
    // Share 0 is speed and 1 weapons; every other number gives shields.
    return share == 0 ? wraith->m_speedShare : share == 1 ? wraith->m_weaponsShare : wraith->m_shieldsShare;
}

void ScriptServices::EnterPowerDistribution() {
    EnterPowerScreen();
}

// The right trigger fires the primary weapon, the left the secondary.
int32_t ScriptServices::CurrentWeapon(HumanPlayer& side, int32_t right) {
    const auto* wraith = dynamic_cast<const Wraith*>(side.m_wraith);
    if (!wraith) return 0;
    return right ? wraith->m_primaryIndex : wraith->m_secondaryIndex;
}

void ScriptServices::RefillWeapons(HumanPlayer& side) {
    // The cast also gives null for a null pointer, so a side without a Wraith is passed over.
    if (auto* wraith = dynamic_cast<Wraith*>(side.m_wraith)) wraith->RefillMounts();
}
