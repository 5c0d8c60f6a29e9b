#pragma once
// Citadels in the mission's table with buildings standing, buildings coming down under their
// carriers and a neutral citadel: shared by the citadel save tests, the saved-game fuzzing and the
// world's determinism run. The bank gets prototypes for the buildings, the tower, its defence
// turrets and the carrier of every model index a side's levels can name.
#include <algorithm>
#include <vector>

#include "frame/AppState.h"
#include "objects/Citadel.h"
#include "objects/EnergyBuilding.h"
#include "objects/KsatDish.h"
#include "objects/NamedStructure.h"
#include "objects/TeleportExplosion.h"
#include "objects/UnitStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "render/CollisionFile.h"
#include "sides/CitadelPlayer.h"
#include "sides/UnitStats.h"
#include "units/CitadelTurret.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"
#include "world/TickLoop.h"

namespace citadel_scene {

constexpr int32_t kCitadels = 3;
constexpr int16_t kModels = 4;

// A square wall 200 wide facing +z at z = +100 of its building's centre.
inline float gVertices[12] = {-100, -100, 100, 100, -100, 100, 100, 100, 100, -100, 100, 100};
inline float gEdgeNormals[12] = {0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
inline CollisionPolygon gWall{4, {0, 0, 1}, gVertices, gEdgeNormals, {}};
inline Citadel* gTable[kCitadels] = {};

inline BasicObject* CopyBuilding(const BasicObject* p) {
    return new UnitStructure(static_cast<const UnitStructure*>(p));
}
inline BasicObject* CopyPower(const BasicObject* p) {
    return new PowerBuilding(static_cast<const PowerBuilding*>(p));
}
inline BasicObject* CopyDish(const BasicObject* p) {
    return new KsatBuilding(static_cast<const KsatBuilding*>(p));
}
inline BasicObject* CopyCarrier(const BasicObject* p) {
    return new UpgradeCarrier(static_cast<const UpgradeCarrier*>(p));
}
inline BasicObject* CopyTower(const BasicObject* p) {
    return new CitadelTurret(static_cast<const CitadelTurret*>(p));
}
inline BasicObject* CopyTurret(const BasicObject* p) {
    return new Turret(static_cast<const Turret*>(p));
}
inline BasicObject* CopyTeleport(const BasicObject* p) {
    return new TeleportExplosion(static_cast<const TeleportExplosion*>(p));
}

// The model indices the bank keeps for a kind (a prototype beyond them would be dropped).
inline int16_t ModelsOf(uint8_t kind) {
    const ObjectKindEntry* entry = FindObjectKind(kind);
    if (!entry) return kModels;
    return entry->single ? 1 : static_cast<int16_t>(std::min<int32_t>(kModels, entry->capacity));
}

inline void FilePrototypes() {
    InitUnitStats(); // the sides' model indices and prices
    const float extents[3] = {100, 100, 100};
    for (uint8_t kind = kKindInfantryUpgrade; kind <= kKindBomberBooster; ++kind)
        for (int16_t model = 0; model < ModelsOf(kind); ++model) {
            if (ObjectBank::FindPrototype(kind, model)) continue;
            auto* p = new UnitStructure(extents, 150.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
            p->m_kind = kind;
            p->m_hitPoints = 3000;
            ObjectBank::AddPrototype(kind, model, p, CopyBuilding);
        }
    for (int16_t model = 0; model < ModelsOf(kKindEnergyBuilding); ++model)
        if (!ObjectBank::FindPrototype(kKindEnergyBuilding, model)) {
            auto* p = new PowerBuilding(extents, 200.0f, nullptr, PlungerModelSet{}, nullptr);
            p->m_hitPoints = 3000;
            ObjectBank::AddPrototype(kKindEnergyBuilding, model, p, CopyPower);
        }
    for (int16_t model = 0; model < ModelsOf(kKindKsatDish); ++model)
        if (!ObjectBank::FindPrototype(kKindKsatDish, model)) {
            auto* p = new KsatBuilding(extents, 200.0f, nullptr, TurretModelSet{}, nullptr);
            p->m_hitPoints = 3000;
            ObjectBank::AddPrototype(kKindKsatDish, model, p, CopyDish);
        }
    for (int16_t model = 0; model < ModelsOf(kKindUpgradeCarrier); ++model)
        if (!ObjectBank::FindPrototype(kKindUpgradeCarrier, model))
            ObjectBank::AddPrototype(kKindUpgradeCarrier, model,
                                     new UpgradeCarrier(extents, 60, nullptr, 0, nullptr), CopyCarrier);
    const float zero[3] = {0, 0, 0};
    for (int16_t model = 0; model < ModelsOf(kKindCitadelTurret); ++model)
        if (!ObjectBank::FindPrototype(kKindCitadelTurret, model))
            ObjectBank::AddPrototype(
                kKindCitadelTurret, model,
                new CitadelTurret(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero), CopyTower);
    for (int16_t model = 0; model < ModelsOf(kKindTurret); ++model)
        if (!ObjectBank::FindPrototype(kKindTurret, model))
            ObjectBank::AddPrototype(kKindTurret, model,
                                     new Turret(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero),
                                     CopyTurret);
    for (int16_t model = 0; model < ModelsOf(kKindTeleportExplosion); ++model)
        if (!ObjectBank::FindPrototype(kKindTeleportExplosion, model))
            ObjectBank::AddPrototype(kKindTeleportExplosion, model, new TeleportExplosion(), CopyTeleport);
}

// Three neutral citadels in a row along x from (x, z), each with three hard points, in the table.
inline void MakeCitadels(float x, float z) {
    for (int32_t c = 0; c < kCitadels; ++c) {
        const float cx = x + 8000.0f * static_cast<float>(c);
        const float positions[12] = {cx, 0, z, cx + 2000.0f, 0, z, cx, 0, z + 2000.0f, cx - 2000.0f, 0, z};
        const int16_t headings[4] = {0, 256, 512, static_cast<int16_t>(768 + c)};
        CitadelPlan plan;
        plan.index = c;
        plan.claim[0] = cx - 1000.0f;
        plan.claim[1] = z - 1000.0f;
        plan.claim[2] = cx + 1000.0f;
        plan.claim[3] = z + 1000.0f;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        gTable[c] = new Citadel(plan);
    }
    SetMissionCitadels(gTable, kCitadels);
}

// The citadels go before the objects their buildings and carriers are, as at a mission's end.
inline void FreeCitadels() {
    for (Citadel*& citadel : gTable) {
        if (auto* owner = dynamic_cast<CitadelPlayer*>(citadel ? citadel->m_owner : nullptr))
            owner->RemoveOwnedCitadel(citadel);
        delete citadel;
        citadel = nullptr;
    }
    SetMissionCitadels(nullptr, 0);
    FreeUpgradePool();
}

// Citadel 0 is the first side's: its tower, an infantry building and a booster standing, and a tank
// building bought in play coming down under its carrier. Citadel 1 stays neutral. Citadel 2 is the
// second side's: its tower and an aav building coming down. Returns 0 when a step is refused.
inline int32_t Furnish(CitadelPlayer& first, CitadelPlayer& second) {
    const int32_t phase = gGamePhase;
    gGamePhase = 0;
    int32_t ok = gTable[0]->Capture(&first, 1) == kCaptureDone &&
                 gTable[0]->InstallUpgrade(kUpgradeInfantryBuilding, 1) == kInstallDone &&
                 gTable[0]->InstallUpgrade(kUpgradeInfantryBooster, 3) == kInstallDone &&
                 gTable[2]->Capture(&second, 1) == kCaptureDone;
    gGamePhase = kPhaseMission;
    for (CitadelPlayer* side : {&first, &second}) side->SetMoney(10000000);
    ok = ok && gTable[0]->InstallUpgrade(kUpgradeTankBuilding, -1) == kInstallDone &&
         gTable[2]->InstallUpgrade(kUpgradeAavBuilding, -1) == kInstallDone;
    gGamePhase = phase;
    return ok && gTable[0]->m_slots[2]->Carrier() && gTable[2]->m_slots[1]->Carrier();
}

// A small citadel of a human side as a level sets it up: the citadel is the side's, with two
// energy buildings and a killer-satellite dish standing on its three hard points (installed out of
// play: the dish charges from the first tick). Returns 0 when a step is
// refused.
inline int32_t FurnishEnergy(CitadelPlayer& side, int32_t c) {
    const int32_t phase = gGamePhase;
    gGamePhase = 0;
    const int32_t ok = gTable[c]->Capture(&side, 1) == kCaptureDone &&
                       gTable[c]->InstallUpgrade(kUpgradeEnergyBuilding, 1) == kInstallDone &&
                       gTable[c]->InstallUpgrade(kUpgradeEnergyBuilding, 2) == kInstallDone &&
                       gTable[c]->InstallUpgrade(kUpgradeKsatDish, 3) == kInstallDone;
    gGamePhase = phase;
    return ok;
}

// One tick of the citadels alone: each side's carriers move, then its citadels tick, and the
// upgrades removed during the tick are freed after it.
inline void Tick() {
    ++gCurrentTick;
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* o = side->m_otherMovers.m_sideNext; o;) {
            BasicObject* next = o->m_sideNext;
            if (o->m_kind == kKindUpgradeCarrier && o->m_id != 0) static_cast<UpgradeCarrier*>(o)->Move();
            o = next;
        }
        if (auto* owner = dynamic_cast<CitadelPlayer*>(side))
            for (Citadel* citadel : std::vector<Citadel*>(owner->OwnedCitadels())) citadel->UpdateAll();
    }
    FreeUpgradePool();
}

} // namespace citadel_scene
