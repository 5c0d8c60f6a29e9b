/*
 * Carries a side's requests for world objects to the object bank and to the free functions for
 * power-ups and teleports. Callers reach it through WorldObjects(), which answers with the port
 * last set or the default one. Most methods only narrow or forward their arguments;
 * PrepareSavedKind alone checks ranges, because its numbers come from a saved game.
 */
#include "sides/WorldObjectPort.h"

#include "frame/Installed.h"
#include "objects/PowerUp.h"
#include "objects/TeleportExplosion.h"
#include "objects/WeaponSpec.h"
#include "world/BasicObject.h"
#include "world/ObjectBank.h"

namespace {
constinit Installed<WorldObjectPort> gPort;
} // namespace

WorldObjectPort& WorldObjects() {
    return gPort.Get();
}

void SetWorldObjectPort(WorldObjectPort* port) {
    gPort.Set(port);
}

void WorldObjectPort::MakePrototype(int32_t kind, int32_t modelIndex) {
    // The bank takes an 8-bit kind and a 16-bit model index, so callers must pass values that fit;
    // the casts here and in the next two methods drop the higher bits.
    ObjectBank::MakePrototype(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex));
}

void WorldObjectPort::MakeInstances(int32_t kind, int32_t modelIndex, int32_t count) {
    ObjectBank::MakeInstances(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex), count);
}

BasicObject* WorldObjectPort::TakeObject(int32_t kind, int32_t modelIndex) {
    return ObjectBank::Take(static_cast<uint8_t>(kind), static_cast<int16_t>(modelIndex));
}

bool WorldObjectPort::PrepareSavedKind(int32_t kind, int32_t modelIndex) {
    // Tested before narrowing: a kind of 256 would otherwise turn into 0 and be taken for a
    // different kind.
    if (kind < 0 || kind > UINT8_MAX || modelIndex < INT16_MIN || modelIndex > INT16_MAX) return false;
    const auto kind8 = static_cast<uint8_t>(kind);
    const auto model16 = static_cast<int16_t>(modelIndex);
    // The bank is searched first, and the short circuit means a prototype is made only when none
    // is found.
    return ObjectBank::FindPrototype(kind8, model16) || ObjectBank::TryMakePrototype(kind8, model16);
}

void WorldObjectPort::ReturnObject(BasicObject* object) {
    ObjectBank::Return(object);
}

void WorldObjectPort::SetWeaponSpec(WeaponSpec* spec, const int32_t* p) {
    if (spec) spec->Set(p);
}

// The call inside needs its :: to reach the global function of the same name rather than this
// method; the teleport methods below do the same.
void WorldObjectPort::LoadPowerUpModel(int32_t type) {
    ::LoadPowerUpModel(type);
}

void WorldObjectPort::LaunchPowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t type,
                                    int32_t amount, int32_t mode) {
    PlacePowerUp(powerUp, id, point, type, amount, mode);
}

int32_t WorldObjectPort::SubtypeOf(const BasicObject* object) {
    // The subtype is the model index the bank gives for the object.
    return ObjectBank::ModelIndexOf(object);
}

int32_t WorldObjectPort::TeleportModeOf(const BasicObject* object) {
    return ::TeleportModeOf(object);
}

void WorldObjectPort::BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t heading,
                                    BasicObject* object, int32_t mode) {
    ::BeginTeleport(effect, id, point, heading, object, mode);
}
