#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

class BasicObject;
class Mover;
class Player;
struct Citadel;
struct FragmentRecord;
struct ModelMesh;
struct SmokeParams;
struct SprayParams;

// The citadel a hard-point building stands in, as a hit on it reads it; all empty for a building that
// stands in none.
struct HardPointCitadel {
    Citadel* citadel = nullptr;
    Player* owner = nullptr;
    int32_t index = 0;
    const float* towerPoint = nullptr; // where the tower's slot is
    BasicObject* tower = nullptr;      // the building in the tower's slot, if any
};

// What the world's objects do through the kinds of the folders above them: the effects an object
// leaves when it bursts, breaks or smokes, the damage of a hit by the hitter's kind, the contact rules
// of the kinds that pass through each other, and the citadel a hard point stands in. The objects
// install theirs (InstallObjectEvents); with the defaults an object leaves nothing behind, a hit does
// no damage, nothing passes through anything and no building stands in a citadel.
class WorldEvents {
public:
    virtual ~WorldEvents() = default;

    // The object bursts: one explosion of the type over it and `count` more round it, and the sound
    // (-1: none).
    virtual void Explode(BasicObject*, int32_t /*explosionType*/, int32_t /*count*/, int32_t /*sound*/) {}
    // Debris chunks from every step-th vertex of the mesh under the matrix, thrown at the speeds.
    virtual void SpawnDebris(BasicObject*, const ModelMesh*, const Matrix34*, float, float, float,
                             int32_t /*step*/, int32_t /*life*/) {}
    // A smoke puff or a particle spray at the point for the object's side; 1 when one was made.
    virtual int32_t SpawnSmokePuff(BasicObject*, const float*, int32_t /*chanceDivisor*/,
                                   const SmokeParams*) {
        return 0;
    }
    virtual int32_t SpawnParticleSpray(BasicObject*, const float*, const float*, float /*size*/,
                                       const SprayParams*, int32_t, int32_t, int32_t) {
        return 0;
    }
    // The wreck pieces of a breaking object whose pose is the parent matrix (movers and static
    // objects differ in the draws after the fling and in the launch flags).
    virtual void ThrowWreckPieces(BasicObject*, const Matrix34*, int32_t /*count*/, const FragmentRecord*,
                                  float, float, int32_t /*launchFlags*/, bool /*staticOwner*/) {}

    // The damage of a hit by the hitter's kind, before the victim's reduction.
    virtual int32_t HitDamage(BasicObject* /*victim*/, BasicObject* /*hitter*/) { return 0; }
    // What a rammer (a wreck piece) does to the victim it runs into.
    virtual int32_t RamDamage(BasicObject* /*victim*/, BasicObject* /*rammer*/) { return 0; }

    // A hard-point building that still falls into its slot.
    virtual int32_t IsFallingUpgrade(const BasicObject*) { return 0; }
    virtual HardPointCitadel CitadelOf(const BasicObject* /*hardPoint*/) { return {}; }

    // The mover and the object pass through each other: the contact test skips the object.
    virtual bool PassesThrough(const Mover*, const BasicObject* /*other*/) { return false; }
    // The search for what a mover runs into skips the object: a lowered gate's blocker.
    virtual bool SearchPassesOver(const BasicObject* /*other*/) { return false; }
};

// The events in use (the do-nothing defaults until the objects install theirs). Null puts them back.
WorldEvents& Events();
void SetWorldEvents(WorldEvents* events);
