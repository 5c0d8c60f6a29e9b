#include "sides/SideServices.h"

#include "audio/SoundManager.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "render/CameraSet.h"
#include "render/VehicleCameras.h"
#include "sides/CitadelPlayer.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"

namespace {
SideServices gLeastServices;
SideServices* gServices = &gLeastServices;
Citadel** gMissionCitadels = nullptr;
int32_t gMissionCitadelCount = 0;
} // namespace

void SetMissionCitadels(Citadel** table, int32_t count) {
    gMissionCitadels = table && count > 0 ? table : nullptr;
    gMissionCitadelCount = gMissionCitadels ? count : 0;
}

SideServices& Services() {
    return *gServices;
}

void SetSideServices(SideServices* services) {
    gServices = services ? services : &gLeastServices;
}

void SideServices::MakePrototype(int32_t kind, int32_t modelIndex) {
    ObjectBank::MakePrototype(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex));
}

void SideServices::MakeInstances(int32_t kind, int32_t modelIndex, int32_t count) {
    ObjectBank::MakeInstances(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex), count);
}

// Only the fields the world core reads so far: the shot's kind and model, its damage and class.
void SideServices::SetWeaponSpec(WeaponSpec* spec, const int32_t* p) {
    if (!spec) return;
    spec->m_shotKind = static_cast<uint8_t>(p[0]);
    spec->m_shotModel = p[1];
    spec->m_damage = p[2];
    spec->m_damageClass = p[6];
}

void SideServices::LoadPowerUpModel(int32_t) {}
void SideServices::UpdateSpeech() {
    gSoundManager.UpdateSpeech();
}
int32_t SideServices::SumUpgrades(Citadel*) {
    return 0;
}
void SideServices::UpdateCitadel(Citadel*) {}
void SideServices::ThinkUpgrade(Upgrade*) {}
// Stand-in: built with the upgrade records.
float SideServices::CreditProduction(Upgrade*, float fraction) {
    return fraction;
}

BasicObject* SideServices::FindUpgradeObject(Upgrade* item, int32_t id) {
    return item && item->m_structure && item->m_structure->m_id == id ? item->m_structure : nullptr;
}

int32_t SideServices::SubtypeOf(const BasicObject*) {
    return 0;
}

int32_t SideServices::TeleportModeOf(const BasicObject*) {
    return -1;
}

int32_t SideServices::WraithHasSpecialWeapon(HumanPlayer&, int32_t) {
    return 0;
}

BasicObject* SideServices::SightedObject(int32_t* recordedId) {
    if (recordedId) *recordedId = 0;
    return nullptr;
}

BasicObject* SideServices::TakeObject(int32_t kind, int32_t modelIndex) {
    return ObjectBank::Take(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex));
}

void SideServices::ReturnObject(BasicObject* object) {
    ObjectBank::Return(object);
}

// Stand-in: built with the unit buildings.
BasicObject* SideServices::UnitBuildingGroupOf(BasicObject*) {
    return nullptr;
}

// Stand-in: built with the path finders.
int32_t SideServices::PathFindersChecksum() {
    return 0;
}

// Stand-in: built with the citadels.
int32_t SideServices::IsTowerOnline(Upgrade* item) {
    return item && item->m_structure ? 1 : 0;
}

// Stand-in: built with the citadels.
void SideServices::CitadelCentre(Citadel* citadel, float* point) {
    for (int32_t i = 0; i < 3; ++i) point[i] = citadel && citadel->m_position ? citadel->m_position[i] : 0.0f;
}

// Stand-in: built with the citadels.
int32_t SideServices::CaptureTick(Citadel*) {
    return 0;
}

// Stand-in: built with the Wraith.
void SideServices::LastSafePosition(HumanPlayer& side, float* point) {
    for (int32_t i = 0; i < 3; ++i) point[i] = side.m_wraith ? side.m_wraith->m_position[i] : 0.0f;
}

// Stand-in: built with the Wraith.
void SideServices::ClearWraithControls(HumanPlayer&) {}

// Stand-in: built with the Wraith.
void SideServices::RespawnWraith(HumanPlayer&, const float*, int16_t) {}

// Stand-in: built with the grid file.
void SideServices::StartPoint(int32_t, float* point, int16_t*) {
    point[0] = point[1] = point[2] = 0.0f;
}

void SideServices::LocalEffect(int32_t effect, BasicObject* object) {
    constexpr int32_t kSoundTank = 9;
    constexpr int32_t kSoundSpline = 14;
    constexpr int32_t kSoundOk = 121;
    constexpr int32_t kSoundTurretTurning = 129;
    constexpr int32_t kLoopChannel = 0; // the one channel a looped engine sound plays on
    switch (effect) {
    case kEffectDrivingMode:
        SetGameMode(kModeDriving);
        break;
    case kEffectTowerMode:
        SetGameMode(kModeTowerView);
        break;
    case kEffectTowerCamera:
        // The camera rides a turret; an object that is none leaves the camera where it is.
        if (auto* turret = dynamic_cast<Mover*>(object); turret && gAttachedView) {
            gAttachedView->SetObject(turret);
            SetCurrentCamera(gAttachedView);
        }
        break;
    case kEffectRestoreCamera:
        RestorePreviousCamera();
        break;
    case kEffectSplineSound:
        gSoundManager.Play(kSoundSpline, 0.0f, 1.0f, 1.0f, 0, 0);
        break;
    case kEffectOkSound:
        gSoundManager.Play(kSoundOk, 0.0f, 1.0f, 1.0f, 0, 0);
        break;
    case kEffectTankLoop:
        gSoundManager.Play(kSoundTank, 0.0f, 0.88f, 1.0f, kSoundPlayLoop, 0);
        break;
    case kEffectStopTank:
        gSoundManager.Stop(kSoundTank, kLoopChannel);
        break;
    case kEffectStopTurning:
        gSoundManager.Stop(kSoundTurretTurning, kLoopChannel);
        break;
    default:
        // Stand-in: built with the HUD and the overhead map. Layouts and the map change nothing yet.
        break;
    }
}

// Stand-in: built with the message lines.
void SideServices::LocalText(const char*) {}

// Stand-in: built with the citadels.
int32_t SideServices::CitadelCount() {
    return gMissionCitadelCount;
}

// Stand-in: built with the citadels.
Citadel* SideServices::CitadelByNumber(int32_t number) {
    return number >= 0 && number < gMissionCitadelCount ? gMissionCitadels[number] : nullptr;
}

// Stand-in: built with the citadels.
void SideServices::SaveCitadel(Citadel*, SaveStream&) {}

// Stand-in: built with the citadels.
int32_t SideServices::LoadCitadel(Citadel* citadel, SaveStream&, CitadelPlayer& side) {
    citadel->m_owner = &side;
    side.AddOwnedCitadel(citadel);
    return 1;
}

// Stand-in: built with the citadels.
int32_t SideServices::InstallUpgrade(Citadel*, int32_t, int32_t) {
    return 3;
}

// Stand-in: built with the citadels.
void SideServices::SellUpgrade(Citadel*, int32_t) {}

// Stand-in: built with the HUD.
void SideServices::ReportUpgradeResult(int32_t, int32_t) {}

void SideServices::ShowCenterText(int32_t milliseconds, const char* text) {
    ShowCenterMessage(milliseconds, text);
}

void SideServices::PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

// Stand-in: built with the AI units.
void SideServices::OrderAttack(BasicObject*, BasicObject*, int32_t) {}

// Stand-in: built with the AI units.
void SideServices::OrderGuardObject(BasicObject*, BasicObject*, int32_t) {}

// Stand-in: built with the AI units.
void SideServices::OrderGuardPoint(BasicObject*, const float*, int32_t) {}

// Stand-in: built with the Wraith.
void SideServices::BeginDeparture(BasicObject*) {}

// Stand-in: built with the Wraith.
int32_t SideServices::IsDeparting(BasicObject*) {
    return 0;
}

// Stand-in: built with the Wraith.
void SideServices::SetWraithTarget(BasicObject*, BasicObject*, int32_t) {}

// Stand-in: built with the Wraith.
int32_t SideServices::EmitVehicleState(BasicObject*, int32_t) {
    return 0;
}

// Stand-in: built with the bombers.
float SideServices::BombLoadFraction(BasicObject*) {
    return 1.0f;
}

// Stand-in: built with the teleporters. No effect plays: an arriving object takes its new id and
// its place among its side's objects at once, a leaving one goes back to the bank.
void SideServices::BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t,
                                 BasicObject* object, int32_t mode) {
    if (effect) {
        effect->m_id = id;
        for (int32_t i = 0; i < 3; ++i) effect->m_position[i] = point[i];
    }
    if (!object) return;
    if (mode != 0) {
        object->Remove();
        return;
    }
    Player* side = SideOfId(id);
    if (!side) return;
    object->Place(side->NewObjectId(), point, 0, 0, 0);
    side->AddObject(object);
}

// Stand-in: built with the Wraith.
int32_t SideServices::TurretHeading(BasicObject*) {
    return 0;
}

// Stand-in: built with the bombers.
void SideServices::LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float, float) {
    bomber->Place(id, start, 0, 0, 0);
}

// Stand-in: built with the power-ups.
void SideServices::LaunchPowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t, int32_t,
                                 int32_t) {
    powerUp->Place(id, point, 0, 0, 0);
}

// Stand-in: built with the citadels.
int32_t SideServices::HardPointCount(Citadel*) {
    return 4;
}

// Stand-in: built with the citadels.
void SideServices::HardPointPosition(Citadel* citadel, int32_t index, float* xz) {
    xz[0] = xz[1] = 0.0f;
    const Upgrade* item = index >= 0 && index < 4 ? citadel->m_slots[index] : nullptr;
    const float* at = item && item->m_structure ? item->m_structure->m_position : citadel->m_position;
    if (!at) return;
    xz[0] = at[0];
    xz[1] = at[2];
}

// Stand-in: built with the citadels.
int32_t SideServices::CallInSquare(Citadel*, float*) {
    return 0;
}

// Stand-in: built with the upgrade records.
int32_t SideServices::ProducedKind(Upgrade* item) {
    if (!item || !item->m_structure) return 0;
    switch (item->m_structure->m_kind) {
    case kKindInfantryUpgrade:
    case kKindInfantryBooster:
        return kKindSoldier;
    case kKindTankUpgrade:
    case kKindTankBooster:
        return kKindAITank;
    case kKindAavUpgrade:
    case kKindAavBooster:
        return kKindAav;
    case kKindBomberUpgrade:
    case kKindBomberBooster:
        return kKindBomber;
    case kKindKsatDish:
        return kKindKsatStrike;
    default:
        return 0;
    }
}

// Stand-in: built with the upgrade records.
int32_t SideServices::ProductionWait(Upgrade*) {
    return 0;
}

// Stand-in: built with the upgrade records. The delivery each building asks of its side; the
// strike has no body yet.
int32_t SideServices::Produce(Upgrade* item, HumanPlayer& side, int32_t a, int32_t b) {
    switch (ProducedKind(item)) {
    case kKindSoldier:
        return side.DeliverUnit(kKindSoldier, a, 128, 6000.0f, 500.0f);
    case kKindAITank:
    case kKindAav:
        return side.DeliverUnit(static_cast<uint8_t>(ProducedKind(item)), 1, 199, 6000.0f, 1000.0f);
    case kKindBomber:
        return side.BuildUnitAt(item->m_structure->m_position, static_cast<float>(a), static_cast<float>(b));
    default:
        return 0;
    }
}

// Stand-in: built with the citadel turret.
int32_t SideServices::TurretsAvailable(Upgrade*) {
    return 0;
}

// Stand-in: built with the citadel turret.
int32_t SideServices::PlaceTurret(Upgrade*, HumanPlayer&, int32_t, int32_t, int32_t) {
    return 6;
}

// Stand-in: built with the upgrade records.
int32_t SideServices::UpgradePrice(Upgrade*, Player&) {
    return 0;
}

// Stand-in: built with the upgrade records.
int32_t SideServices::UpgradeHitPoints(Upgrade* item) {
    return item && item->m_structure ? item->m_structure->m_hitPoints : 0;
}

// Stand-in: built with the upgrade records.
int32_t SideServices::UpgradeMaxHitPoints(Upgrade* item) {
    return item && item->m_structure ? item->m_structure->GetMaxHitPoints() : 0;
}

// Stand-in: built with the upgrade records.
int32_t SideServices::PendingRepair(Upgrade*) {
    return 0;
}

// Stand-in: built with the upgrade records.
void SideServices::AddRepair(Upgrade* item, int32_t amount) {
    if (item && item->m_structure) item->m_structure->m_hitPoints += amount;
}

// Stand-in: built with the Wraith.
void SideServices::GrabCitadel(BasicObject*) {}

// Stand-in: built with the Wraith.
void SideServices::RepairAtCitadel(BasicObject*) {}
