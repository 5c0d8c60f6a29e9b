/*
 * Builds an object of each unit kind from its model parts and hands back, through an out
 * parameter, the function that copies it. The makers sit in a table keyed by kind, with the plain
 * unit's maker set apart. Most pass the parts on to a constructor, while the soldier ignores them
 * and brings its own sizes, spheres and art.
 */
#include "units/UnitMakers.h"

#include "render/CollisionSphere.h"
#include "render/ModelArt.h"
#include "units/AI.h"
#include "units/AITank.h"
#include "units/Aav.h"
#include "units/Bomber.h"
#include "units/CitadelTurret.h"
#include "units/ConvoyTruck.h"
#include "units/MoleMine.h"
#include "units/Soldier.h"
#include "units/SpriteAnimator.h"
#include "units/TurretKinds.h"
#include "world/ObjectKinds.h"
#include "world/ObjectMakers.h"

namespace {

using Copy = ObjectBank::CopyConstructor;

// The soldier: a sprite with its seven sequences, three collision spheres stacked up its body.
BasicObject* MakeSoldier(const PrototypeParts&, Copy* copy) {
    constexpr float kHalfExtents[3] = {218.75f, 140.0f, 175.0f};
    constexpr float kRadius = 218.75f;
    constexpr float kSphere = 109.375f;
    constexpr int16_t kSpheres = 3;
    *copy = CopyOf<Soldier>;
    SpriteAnimator* art = MakeSoldierAnimator();
    // Tested before the spheres are allocated, so this return leaves no array behind.
    if (!art) return nullptr;
    auto* spheres = static_cast<CollisionSphere*>(GameAlloc(kSpheres * sizeof(CollisionSphere)));
    // The centres lie at -109.375, 0 and 109.375, so the stack reaches 218.75 up and down, which
    // equals kRadius. If the allocation fails, the soldier is still made, with a null array and a
    // count of 0.
    if (spheres)
        for (int16_t i = 0; i < kSpheres; ++i)
            spheres[i] = CollisionSphere{
                {kSphere, kSphere, kSphere}, {0.0f, static_cast<float>(i - 1) * kSphere, 0.0f}, kSphere};
    return new Soldier(kHalfExtents, kRadius, spheres, spheres ? kSpheres : 0, art);
}

// A kind of one model and its collision spheres, as its class takes them.
template <class T, Copy CopyFn> BasicObject* MakeSimple(const PrototypeParts& p, Copy* copy) {
    *copy = CopyFn;
    return new T(p.extents, p.radius, p.spheres, p.sphereCount, p.model);
}

// A tank or a turret of the family of its kind: the hull (or base), turret and barrel, each with its
// spheres and pivot.
template <class T> BasicObject* MakeTurreted(const PrototypeParts& p, Copy* copy) {
    // Kinds filed with this maker must come with a turret set, since the pointer is dereferenced
    // at once.
    const TurretModelSet& set = *p.turret;
    *copy = CopyOf<T>;
    // One sphere array serves all three parts; the separate counts divide it.
    return new T(p.extents, p.radius, p.spheres, SphereCount(set.baseSpheres), SphereCount(set.turretSpheres),
                 SphereCount(set.gunSpheres), p.model, set.turretPivot, set.gunPivot, set.hinge);
}

BasicObject* MakeMoleTorpedo(const PrototypeParts& p, Copy* copy) {
    // The hump model is loaded with the torpedo's maker, and its matching release is handed over
    // with the table in InstallUnitMakers.
    LoadMoleMineHumpModel();
    *copy = CopyMoleTorpedo;
    return new MoleTorpedo(p.extents, p.radius, p.spheres, p.sphereCount, p.model);
}

BasicObject* MakePlainUnit(const PrototypeParts& p, Copy* copy) {
    *copy = CopyOf<AI>;
    return new AI(p.extents, p.radius, nullptr, 0, nullptr);
}

const ObjectMaker kMakers[] = {
    {kKindSoldier, MakeSoldier},
    {kKindAav, MakeSimple<Aav, CopyAav>},
    {kKindAITank, MakeTurreted<AITank>},
    {kKindTurret, MakeTurreted<Turret>},
    {kKindLightTurret, MakeTurreted<LightTurret>},
    {kKindHeavyTurret, MakeTurreted<HeavyTurret>},
    {kKindSamSite, MakeTurreted<SamSite>},
    {kKindCitadelTurret, MakeTurreted<CitadelTurret>},
    {kKindBomber, MakeSimple<Bomber, CopyBomber>, true},
    {kKindMoleTorpedo, MakeMoleTorpedo},
    {kKindConvoyTruck, MakeSimple<ConvoyVehicle, CopyConvoyVehicle>},
};

} // namespace

void InstallUnitMakers() {
    AddObjectMakers(kMakers, FreeMoleMineHumpModel);
    SetPlainUnitMaker(MakePlainUnit);
}
