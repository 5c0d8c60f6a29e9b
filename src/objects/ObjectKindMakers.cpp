#include "objects/ObjectKindMakers.h"

#include "objects/AntimatterDisc.h"
#include "objects/AnvilShot.h"
#include "objects/BeamTextures.h"
#include "objects/Bomb.h"
#include "objects/DebrisChunk.h"
#include "objects/EnergyBuilding.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/FlameShot.h"
#include "objects/Flare.h"
#include "objects/GroundMine.h"
#include "objects/KsatDish.h"
#include "objects/KsatStrike.h"
#include "objects/LaserShot.h"
#include "objects/MineLayerDrone.h"
#include "objects/MineShot.h"
#include "objects/MissileKinds.h"
#include "objects/MortarShell.h"
#include "objects/ParticleSpray.h"
#include "objects/PowerUp.h"
#include "objects/RisingBlocker.h"
#include "objects/Scenery.h"
#include "objects/SmokePuff.h"
#include "objects/SplineShot.h"
#include "objects/StructureClasses.h"
#include "objects/TeleportExplosion.h"
#include "objects/Teleporter.h"
#include "objects/TeleporterPad.h"
#include "objects/UpgradeCarrier.h"
#include "objects/WorldProp.h"
#include "objects/WreckDebris.h"
#include "render/ModelArt.h"
#include "render/WreckModelRegistry.h"
#include "world/ObjectKinds.h"
#include "world/ObjectMakers.h"

namespace {

using Copy = ObjectBank::CopyConstructor;

// The laser shots' draw flags: a base and a step of four for each model index.
constexpr uint8_t kLaserShotDrawBase = 0x10;

// The effects build their own art; their sequences are loaded with their prototypes and freed with
// the bank. The teleport plays the explosions' sequences, loaded with the explosion's prototype.
// An effect with no sequences of its own loads nothing.
void LoadNoSequences() {}

template <class T, void (*Load)() = LoadNoSequences>
BasicObject* MakeEffect(const PrototypeParts&, Copy* copy) {
    Load();
    BasicObject* prototype = new T();
    *copy = CopyOf<T>;
    return prototype;
}

BasicObject* MakeWreckPiece(const PrototypeParts& p, Copy* copy) {
    BasicObject* prototype = new WreckDebris(p.modelIndex);
    *copy = CopyOf<WreckDebris>;
    return prototype;
}

// A kind whose class makes its prototype by model index.
template <BasicObject* (*MakeByIndex)(int16_t), Copy CopyFn>
BasicObject* MakeOwn(const PrototypeParts& p, Copy* copy) {
    BasicObject* prototype = MakeByIndex(p.modelIndex);
    *copy = CopyFn;
    return prototype;
}

// A kind of one model and its collision spheres, as its class takes them.
template <class T, Copy CopyFn> BasicObject* MakeSimple(const PrototypeParts& p, Copy* copy) {
    *copy = CopyFn;
    return new T(p.extents, p.radius, p.spheres, p.sphereCount, p.model);
}

BasicObject* MakeMissile(const PrototypeParts& p, Copy* copy) {
    return MakeMissilePrototype(p.kind, p.extents, p.radius, p.spheres, p.sphereCount, p.model, copy);
}

BasicObject* MakeLaserShot(const PrototypeParts& p, Copy* copy) {
    p.model->m_drawFlags |= static_cast<uint8_t>(kLaserShotDrawBase + 4 * p.modelIndex);
    *copy = CopyLaserShot;
    return new LaserShot(p.extents, p.radius, p.spheres, p.sphereCount, p.model);
}

// The props: the model index is the prop's subtype.
BasicObject* MakeProp(const PrototypeParts& p, Copy* copy) {
    *copy = CopyOf<WorldProp>;
    return new WorldProp(p.extents, p.radius, p.spheres, p.sphereCount, p.model, p.modelIndex);
}

// The teleporter pads and the gates' blockers.
template <class T> BasicObject* MakeGatePart(const PrototypeParts& p, Copy* copy) {
    *copy = CopyOf<T>;
    auto* part = new T(p.extents, p.radius, p.spheres, p.sphereCount, p.model);
    part->m_kind = p.kind;
    return part;
}

BasicObject* MakeKsatDish(const PrototypeParts& p, Copy* copy) {
    *copy = CopyOf<KsatBuilding>;
    return new KsatBuilding(p.extents, p.radius, p.spheres, *p.turret, p.model);
}

BasicObject* MakeEnergyBuilding(const PrototypeParts& p, Copy* copy) {
    *copy = CopyOf<PowerBuilding>;
    return new PowerBuilding(p.extents, p.radius, p.spheres, *p.plunger, p.model);
}

// The building classes keep the set's faces, aim and fire points, which the bank's slot frees.
BasicObject* MakeSceneryBuilding(const PrototypeParts& p, Copy* copy) {
    const BuildingModelSet& set = *p.building;
    *copy = CopyOf<Scenery>;
    return new Scenery(set.extents, set.radius, set.collision, set.collisionCount, set.shots, set.fires,
                       p.model, p.modelIndex);
}

BasicObject* MakeStructure(const PrototypeParts& p, Copy* copy) {
    BasicObject* building = MakeStructurePrototype(p.kind, *p.building, p.model);
    if (building) *copy = StructureCopier(p.kind);
    return building;
}

const ObjectMaker kMakers[] = {
    {kKindExplosion, MakeEffect<Explosion, LoadExplosionSequences>},
    {kKindDebrisChunk, MakeEffect<DebrisChunk, LoadDebrisSequences>},
    {kKindSmokePuff, MakeEffect<SmokePuff, LoadSmokeSequences>},
    {kKindFire, MakeEffect<FireEffect, LoadFireSequences>},
    {kKindParticleSpray, MakeEffect<ParticleSpray>},
    {kKindWreckPiece, MakeWreckPiece},
    {kKindTeleportExplosion, MakeEffect<TeleportExplosion>},
    {kKindKsatStrike, MakeEffect<KsatStrike>},
    {kKindTeleporter, MakeEffect<Teleporter>},
    {kKindFlameShot, MakeOwn<MakeFlameShotPrototype, CopyFlameShot>},
    {kKindSplineShot, MakeOwn<MakeSplineShotPrototype, CopySplineShot>},
    {kKindPowerUp, MakeOwn<MakePowerUpPrototype, CopyPowerUp>},
    {kKindSceneryProp, MakeProp},
    {kKindTeleporterPad, MakeGatePart<TeleporterPad>},
    {kKindRisingBlocker, MakeGatePart<RisingBlocker>},
    {kKindKsatDish, MakeKsatDish},
    {kKindEnergyBuilding, MakeEnergyBuilding},
    {kKindSceneryBuilding, MakeSceneryBuilding},
    {kKindSoldierGenerator, MakeStructure},
    {kKindBomberGenerator, MakeStructure},
    {kKindAavGenerator, MakeStructure},
    {kKindTankGenerator, MakeStructure},
    {kKindInfantryUpgrade, MakeStructure},
    {kKindTankUpgrade, MakeStructure},
    {kKindAavUpgrade, MakeStructure},
    {kKindBomberUpgrade, MakeStructure},
    {kKindInfantryBooster, MakeStructure},
    {kKindTankBooster, MakeStructure},
    {kKindAavBooster, MakeStructure},
    {kKindBomberBooster, MakeStructure},
    {kKindUpgradeCarrier, MakeSimple<UpgradeCarrier, CopyOf<UpgradeCarrier>>},
    {kKindBomb, MakeSimple<Bomb, CopyBomb>, true},
    {kKindFlare, MakeSimple<Projectile14, CopyFlare>, true},
    {kKindMissile, MakeMissile},
    {kKindCupidMissile, MakeMissile},
    {kKindHelixMissile, MakeMissile},
    {kKindHiveMissile, MakeMissile},
    {kKindTomahawkMissile, MakeMissile},
    {kKindLaserShot, MakeLaserShot},
    {kKindAntimatterDisc, MakeSimple<AntimatterDisc, CopyAntimatterDisc>},
    {kKindGroundMine, MakeSimple<GroundMine, CopyGroundMine>, true},
    {kKindMineLayerDrone, MakeSimple<MineLayerDrone, CopyMineLayerDrone>, true},
    {kKindMineShot, MakeSimple<MineShot, CopyMineShot>, true},
    {kKindMortarShell, MakeSimple<MortarShell, CopyMortarShell>, true},
    {kKindAnvilShot, MakeSimple<AnvilShot, CopyAnvilShot>, true},
};

// What the objects' kinds load beside their prototypes: the effects' sequences, the power-up models,
// the beams' textures and the wreck pieces' models.
void FreeObjectKindLoads() {
    FreeExplosionSequences();
    FreeDebrisSequences();
    FreeSmokeSequences();
    FreeFireSequences();
    FreePowerUpModels();
    FreeBeamTextures();
    FreeWreckModels();
}

} // namespace

void InstallObjectMakers() {
    AddObjectMakers(kMakers, FreeObjectKindLoads);
}
