#include "sides/SideServices.h"

#include "audio/SoundManager.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "render/CameraSet.h"
#include "render/VehicleCameras.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"

namespace {
SideServices gLeastServices;
SideServices* gServices = &gLeastServices;
} // namespace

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
void SideServices::InitCallIns(HumanPlayer&) {}
void SideServices::UpdateAutoCallIn(HumanPlayer&) {}
int32_t SideServices::DropObject(HumanPlayer&, int32_t, int32_t) {
    return 0;
}
void SideServices::UpdateSpeech() {
    gSoundManager.UpdateSpeech();
}
int32_t SideServices::SumUpgrades(Citadel*) {
    return 0;
}
void SideServices::UpdateCitadel(Citadel*) {}
void SideServices::ThinkUpgrade(Upgrade*) {}
// Stand-in: built with the upgrade records.
int32_t SideServices::ProducedKind(Upgrade*) {
    return 0;
}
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
    return 0;
}

// Stand-in: built with the citadels.
Citadel* SideServices::CitadelByNumber(int32_t) {
    return nullptr;
}

// Stand-in: built with the citadels.
void SideServices::SaveCitadel(Citadel*, SaveStream&) {}

// Stand-in: built with the citadels.
int32_t SideServices::LoadCitadel(Citadel* citadel, SaveStream&, CitadelPlayer& side) {
    citadel->m_owner = &side;
    side.AddOwnedCitadel(citadel);
    return 1;
}
