#include "sides/SideServices.h"

#include "audio/SoundManager.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "sides/CitadelPlayer.h"
#include "world/BasicObject.h"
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
