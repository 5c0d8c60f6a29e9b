#include "world/ObjectBank.h"

#include <algorithm>
#include <string>

#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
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
#include "objects/Shot.h"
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
#include "tank/Wraith.h"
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
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

namespace {

constexpr int32_t kIndices = 16; // more than the largest kind's count of model indices
constexpr uint8_t kLaserShotDrawBase = 0x10;

struct Slot {
    BasicObject* prototype = nullptr;
    ObjectBank::CopyConstructor copy = nullptr;
    PointList ports;
    WreckList wreck;
    // What a building's class keeps of its set, held here until the buildings come.
    BuildingModelSet building;
};

Slot gSlots[256][kIndices];

// The slot of a kind and model index: single kinds have one; an index outside the kind's is refused.
Slot* SlotOf(uint8_t kind, int16_t modelIndex) {
    const ObjectKindEntry* entry = FindObjectKind(kind);
    if (entry && entry->single) return &gSlots[kind][0];
    const int32_t limit = entry ? entry->capacity : kIndices;
    if (modelIndex < 0 || modelIndex >= limit) {
        DebugPrint("Object bank: no model index %d for kind %d\n", modelIndex, kind);
        return nullptr;
    }
    return &gSlots[kind][modelIndex];
}

int16_t SphereCount(int32_t count) {
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

// The effects build their own art; their sequences are made with their prototypes and freed with the
// bank.
template <typename T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

// The soldier: a sprite with its seven sequences, one collision sphere round its body.
BasicObject* MakeSoldierPrototype(int16_t) {
    constexpr float kHalfExtents[3] = {50.0f, 100.0f, 50.0f};
    constexpr float kRadius = 100.0f;
    SpriteAnimator* art = MakeSoldierAnimator();
    if (!art) return nullptr;
    auto* sphere = static_cast<CollisionSphere*>(GameAlloc(sizeof(CollisionSphere)));
    if (sphere) *sphere = CollisionSphere{{50.0f, 100.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, kRadius};
    return new Soldier(kHalfExtents, kRadius, sphere, sphere ? 1 : 0, art);
}

struct OwnClass {
    uint8_t kind;
    void (*loadSequences)();
    BasicObject* (*make)(int16_t modelIndex);
    ObjectBank::CopyConstructor copy;
};

const OwnClass kOwnClasses[] = {
    {kKindExplosion, LoadExplosionSequences, [](int16_t) -> BasicObject* { return new Explosion(); },
     CopyOf<Explosion>},
    {kKindDebrisChunk, LoadDebrisSequences, [](int16_t) -> BasicObject* { return new DebrisChunk(); },
     CopyOf<DebrisChunk>},
    {kKindSmokePuff, LoadSmokeSequences, [](int16_t) -> BasicObject* { return new SmokePuff(); },
     CopyOf<SmokePuff>},
    {kKindFire, LoadFireSequences, [](int16_t) -> BasicObject* { return new FireEffect(); },
     CopyOf<FireEffect>},
    {kKindParticleSpray, nullptr, [](int16_t) -> BasicObject* { return new ParticleSpray(); },
     CopyOf<ParticleSpray>},
    {kKindWreckPiece, nullptr, [](int16_t index) -> BasicObject* { return new WreckDebris(index); },
     CopyOf<WreckDebris>},
    // The teleport plays the explosions' sequences, loaded with the explosion's prototype.
    {kKindTeleportExplosion, nullptr, [](int16_t) -> BasicObject* { return new TeleportExplosion(); },
     CopyOf<TeleportExplosion>},
    {kKindSoldier, nullptr, MakeSoldierPrototype, CopyOf<Soldier>},
    {kKindKsatStrike, nullptr, [](int16_t) -> BasicObject* { return new KsatStrike(); }, CopyOf<KsatStrike>},
    {kKindTeleporter, nullptr, [](int16_t) -> BasicObject* { return new Teleporter(); }, CopyOf<Teleporter>},
    {kKindFlameShot, nullptr, MakeFlameShotPrototype, CopyFlameShot},
    {kKindSplineShot, nullptr, MakeSplineShotPrototype, CopySplineShot},
    {kKindPowerUp, nullptr, MakePowerUpPrototype, CopyPowerUp},
};

const OwnClass* FindOwnClass(uint8_t kind) {
    for (const OwnClass& c : kOwnClasses)
        if (c.kind == kind) return &c;
    return nullptr;
}

void FreeEffectSequences() {
    FreeExplosionSequences();
    FreeDebrisSequences();
    FreeSmokeSequences();
    FreeFireSequences();
    FreePowerUpModels();
    FreeBeamTextures();
}

// A turret of the family of its kind, with the base, turret and barrel spheres and pivots of its set;
// null for the other kinds of turreted models.
template <typename T>
BasicObject* MakeTurret(const TurretModelSet& set, const float* extents, float radius,
                        CollisionSphere* spheres, ModelArt* model, ObjectBank::CopyConstructor* copy) {
    *copy = CopyOf<T>;
    return new T(extents, radius, spheres, SphereCount(set.baseSpheres), SphereCount(set.turretSpheres),
                 SphereCount(set.gunSpheres), model, set.turretPivot, set.gunPivot, set.hinge);
}

BasicObject* MakeTurretPrototype(uint8_t kind, const TurretModelSet& set, const float* extents, float radius,
                                 CollisionSphere* spheres, ModelArt* model,
                                 ObjectBank::CopyConstructor* copy) {
    switch (kind) {
    case kKindTurret:
        return MakeTurret<Turret>(set, extents, radius, spheres, model, copy);
    case kKindLightTurret:
        return MakeTurret<LightTurret>(set, extents, radius, spheres, model, copy);
    case kKindHeavyTurret:
        return MakeTurret<HeavyTurret>(set, extents, radius, spheres, model, copy);
    case kKindSamSite:
        return MakeTurret<SamSite>(set, extents, radius, spheres, model, copy);
    case kKindCitadelTurret:
        return MakeTurret<CitadelTurret>(set, extents, radius, spheres, model, copy);
    default:
        return nullptr;
    }
}

// The bomber and what it drops, each of its own class.
BasicObject* MakeBomberKind(uint8_t kind, const float* extents, float radius, CollisionSphere* spheres,
                            int16_t sphereCount, Art* model, ObjectBank::CopyConstructor* copy) {
    switch (kind) {
    case kKindBomber:
        *copy = CopyBomber;
        return new Bomber(extents, radius, spheres, sphereCount, model);
    case kKindBomb:
        *copy = CopyBomb;
        return new Bomb(extents, radius, spheres, sphereCount, model);
    case kKindFlare:
        *copy = CopyFlare;
        return new Projectile14(extents, radius, spheres, sphereCount, model);
    default:
        return nullptr;
    }
}

// The mines and the lobbed and dropped shots, each of its own class.
BasicObject* MakeMineOrShellKind(uint8_t kind, const float* extents, float radius, CollisionSphere* spheres,
                                 int16_t sphereCount, Art* model, ObjectBank::CopyConstructor* copy) {
    switch (kind) {
    case kKindGroundMine:
        *copy = CopyGroundMine;
        return new GroundMine(extents, radius, spheres, sphereCount, model);
    case kKindMineLayerDrone:
        *copy = CopyMineLayerDrone;
        return new MineLayerDrone(extents, radius, spheres, sphereCount, model);
    case kKindMineShot:
        *copy = CopyMineShot;
        return new MineShot(extents, radius, spheres, sphereCount, model);
    case kKindMortarShell:
        *copy = CopyMortarShell;
        return new MortarShell(extents, radius, spheres, sphereCount, model);
    case kKindAnvilShot:
        *copy = CopyAnvilShot;
        return new AnvilShot(extents, radius, spheres, sphereCount, model);
    default:
        return nullptr;
    }
}

// The teleporter pads, the gates' blockers and the props (the model index is the prop's subtype),
// each of its own class.
BasicObject* MakeMapObject(uint8_t kind, int16_t index, const float* extents, float radius,
                           CollisionSphere* spheres, int16_t sphereCount, Art* model,
                           ObjectBank::CopyConstructor* copy) {
    switch (kind) {
    case kKindSceneryProp:
        *copy = CopyOf<WorldProp>;
        return new WorldProp(extents, radius, spheres, sphereCount, model, index);
    case kKindTeleporterPad: {
        *copy = CopyOf<TeleporterPad>;
        auto* pad = new TeleporterPad(extents, radius, spheres, sphereCount, model);
        pad->m_kind = kind;
        return pad;
    }
    case kKindRisingBlocker: {
        *copy = CopyOf<RisingBlocker>;
        auto* blocker = new RisingBlocker(extents, radius, spheres, sphereCount, model);
        blocker->m_kind = kind;
        return blocker;
    }
    default:
        return nullptr;
    }
}

BasicObject* CopyUnit(const BasicObject* prototype) {
    return new AI(static_cast<const AI*>(prototype));
}

// Every kind of the table is made as its own class: from its own maker, or from the model set it loads.
BasicObject* BuildPrototype(const ObjectKindEntry& e, int16_t index, Slot& slot, std::string* missing) {
    const ModelSetWants wants{(e.tables & kKindTablePorts) != 0 || e.gunPorts,
                              (e.tables & kKindTableWreck) != 0, e.orderByZ};
    float extents[3] = {0, 0, 0};
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0;
    ModelArt* model = nullptr;
    if (const OwnClass* own = FindOwnClass(e.kind)) {
        if (own->loadSequences) own->loadSequences();
        BasicObject* prototype = own->make(index);
        slot.copy = own->copy;
        return prototype;
    }
    switch (e.set) {
    case ModelSet::kNone:
        return nullptr;
    case ModelSet::kSimple: {
        SimpleModelSet set;
        *missing = LoadModelAndCollision(index, e.stems, &set, wants);
        std::copy(set.extents, set.extents + 3, extents);
        radius = set.radius;
        spheres = set.spheres;
        sphereCount = set.sphereCount;
        model = set.model;
        slot.ports = set.ports;
        slot.wreck = set.wreck;
        if (missing->empty())
            if (BasicObject* made = MakeMapObject(e.kind, index, extents, radius, spheres,
                                                  SphereCount(sphereCount), model, &slot.copy))
                return made;
        if (e.kind == kKindAav && missing->empty()) {
            slot.copy = CopyAav;
            return new Aav(extents, radius, spheres, SphereCount(sphereCount), model);
        }
        break;
    }
    case ModelSet::kTurret: {
        TurretModelSet set;
        *missing = LoadTurretModels(index, e.stems, &set, wants);
        std::copy(set.extents, set.extents + 3, extents);
        radius = set.radius;
        spheres = set.spheres;
        sphereCount = set.baseSpheres + set.turretSpheres + set.gunSpheres;
        model = set.model;
        slot.ports = set.ports;
        slot.wreck = set.wreck;
        if (e.kind == kKindAITank && missing->empty()) {
            // The tank's hull, turret and barrel, each with its spheres and pivot.
            BasicObject* tank = new AITank(extents, radius, spheres, SphereCount(set.baseSpheres),
                                           SphereCount(set.turretSpheres), SphereCount(set.gunSpheres), model,
                                           set.turretPivot, set.gunPivot, set.hinge);
            slot.copy = CopyOf<AITank>;
            return tank;
        }
        if (missing->empty())
            if (BasicObject* turret =
                    MakeTurretPrototype(e.kind, set, extents, radius, spheres, model, &slot.copy))
                return turret;
        if (e.kind == kKindKsatDish && missing->empty()) {
            slot.copy = CopyOf<KsatBuilding>;
            return new KsatBuilding(extents, radius, spheres, set, model);
        }
        if (e.kind == kKindWraith && missing->empty()) {
            model->m_drawFlags |= kDrawBoxShadow;
            auto* wraith =
                new Wraith(set.extents, set.radius, spheres, SphereCount(sphereCount), model, set.baseSpheres,
                           set.turretSpheres, set.turretPivot, set.gunPivot, set.hinge);
            slot.copy = CopyWraith;
            return wraith;
        }
        break;
    }
    case ModelSet::kPlunger: {
        PlungerModelSet set;
        *missing = LoadPlungerModels(index, e.stems, &set, wants);
        std::copy(set.extents, set.extents + 3, extents);
        radius = set.radius;
        spheres = set.spheres;
        sphereCount = set.baseSpheres + set.plungerSpheres + 3 * (set.firstSpheres + set.secondSpheres);
        model = set.model;
        slot.wreck = set.wreck;
        if (e.kind == kKindEnergyBuilding && missing->empty()) {
            slot.copy = CopyOf<PowerBuilding>;
            return new PowerBuilding(extents, radius, spheres, set, model);
        }
        break;
    }
    case ModelSet::kBuilding: {
        BuildingModelSet& set = slot.building;
        *missing = LoadShotModels(index, e.stems, &set, wants);
        std::copy(set.extents, set.extents + 3, extents);
        radius = set.radius;
        model = set.model;
        set.model = nullptr; // the prototype's art from here on
        slot.wreck = set.wreck;
        set.wreck = WreckList{};
        if (!missing->empty()) break;
        // The building classes keep the set's faces, aim and fire points, which the slot frees.
        if (e.kind == kKindSceneryBuilding) {
            slot.copy = CopyOf<Scenery>;
            return new Scenery(set.extents, set.radius, set.collision, set.collisionCount, set.shots,
                               set.fires, model, index);
        }
        if (BasicObject* building = MakeStructurePrototype(e.kind, set, model)) {
            slot.copy = StructureCopier(e.kind);
            return building;
        }
        break;
    }
    }
    if (!missing->empty()) return nullptr;
    if (e.kind == kKindLaserShot) model->m_drawFlags |= static_cast<uint8_t>(kLaserShotDrawBase + 4 * index);
    const int16_t spheresMade = SphereCount(sphereCount);
    if (e.kind == kKindUpgradeCarrier) {
        slot.copy = CopyOf<UpgradeCarrier>;
        return new UpgradeCarrier(extents, radius, spheres, spheresMade, model);
    }
    if (BasicObject* made = MakeBomberKind(e.kind, extents, radius, spheres, spheresMade, model, &slot.copy))
        return made;
    if (BasicObject* made =
            MakeMissilePrototype(e.kind, extents, radius, spheres, spheresMade, model, &slot.copy))
        return made;
    if (e.kind == kKindLaserShot) {
        slot.copy = CopyLaserShot;
        return new LaserShot(extents, radius, spheres, spheresMade, model);
    }
    if (e.kind == kKindAntimatterDisc) {
        slot.copy = CopyAntimatterDisc;
        return new AntimatterDisc(extents, radius, spheres, spheresMade, model);
    }
    if (BasicObject* made =
            MakeMineOrShellKind(e.kind, extents, radius, spheres, spheresMade, model, &slot.copy))
        return made;
    if (e.kind == kKindMoleTorpedo) {
        LoadMoleMineHumpModel();
        slot.copy = CopyMoleTorpedo;
        return new MoleTorpedo(extents, radius, spheres, spheresMade, model);
    }
    if (e.kind == kKindConvoyTruck) {
        slot.copy = CopyConvoyVehicle;
        return new ConvoyVehicle(extents, radius, spheres, spheresMade, model);
    }
    // A kind whose set loaded but that no class takes: its models go back and nothing is made.
    DebugPrint("Object bank: no class makes kind %d\n", e.kind);
    DestroyModelTree(model);
    GameFree(spheres);
    return nullptr;
}

void FreeSlot(Slot& slot) {
    if (slot.prototype) {
        // Each free instance unlinks itself as it goes, so the next one moves up.
        while (slot.prototype->m_next) delete static_cast<BasicObject*>(slot.prototype->m_next);
        delete slot.prototype;
    }
    GameFree(slot.ports.points);
    GameFree(slot.wreck.pieces);
    FreeBuildingModelSet(&slot.building);
    slot = Slot{};
}

} // namespace

BasicObject* CopyMover(const BasicObject* prototype) {
    return new Mover(static_cast<const Mover*>(prototype));
}

BasicObject* CopyStatic(const BasicObject* prototype) {
    return new StaticObject(static_cast<const StaticObject*>(prototype));
}

BasicObject* ObjectBank::FindPrototype(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? slot->prototype : nullptr;
}

int16_t ObjectBank::ModelIndexOf(const BasicObject* object) {
    const BasicObject* prototype = object ? (object->m_prototype ? object->m_prototype : object) : nullptr;
    if (!prototype) return 0;
    for (int16_t i = 0; i < kIndices; ++i)
        if (gSlots[prototype->m_kind][i].prototype == prototype) return i;
    return 0;
}

namespace {

BasicObject* MakeFromModels(uint8_t kind, int16_t modelIndex, bool missingEndsTheGame) {
    if (modelIndex == -1) return nullptr;
    // What cannot be made at all is refused before the rule of play is asked, so that a request
    // from a script or a file for such a kind does not end the game.
    const ObjectKindEntry* entry = FindObjectKind(kind);
    Slot* slot = entry ? SlotOf(kind, modelIndex) : nullptr;
    if (!entry) {
        DebugPrint("Object bank: cannot make kind %d\n", kind);
        return nullptr;
    }
    if (!slot) return nullptr;
    if (gGamePhase == kPhaseMission) {
        FatalError(kExitPrototypeInPlay,
                   "Trying to make prototype of %d during gameplay.  Look in obbank.cpp\n", kind);
    }
    if (slot->prototype) return slot->prototype;
    std::string missing;
    slot->prototype = BuildPrototype(*entry, entry->single ? 0 : modelIndex, *slot, &missing);
    if (!missing.empty()) {
        DebugPrint("No model in \"%s\" for the prototype of kind %d\n", missing.c_str(), kind);
        if (missingEndsTheGame) FatalExit(kExitMissingModelFile);
        FreeSlot(*slot);
        return nullptr;
    }
    if (!slot->prototype && entry->set != ModelSet::kNone) {
        FatalError(kExitNoRoomForObject, "No room for the prototype of kind %d\n", kind);
    }
    return slot->prototype;
}

} // namespace

BasicObject* ObjectBank::MakePrototype(uint8_t kind, int16_t modelIndex) {
    return MakeFromModels(kind, modelIndex, true);
}

BasicObject* ObjectBank::TryMakePrototype(uint8_t kind, int16_t modelIndex) {
    return MakeFromModels(kind, modelIndex, false);
}

void ObjectBank::AddPrototype(uint8_t kind, int16_t modelIndex, BasicObject* prototype,
                              CopyConstructor copy) {
    if (Slot* slot = SlotOf(kind, modelIndex)) {
        slot->prototype = prototype;
        slot->copy = copy;
    }
}

void ObjectBank::AddPlainPrototype(uint8_t kind, int16_t modelIndex, uint32_t flags, bool moves) {
    const float extents[3] = {50, 50, 50};
    // A moving object flagged as a unit thinks in its side's unit list: it must be one.
    const bool unit = moves && (flags & kFlagUnit);
    CopyConstructor ownCopy = nullptr;
    if (BasicObject* own = MakeBomberKind(kind, extents, 60, nullptr, 0, nullptr, &ownCopy)) {
        own->m_flags |= flags | kFlagMoves;
        AddPrototype(kind, modelIndex, own, ownCopy);
        return;
    }
    if (BasicObject* own = MakeMineOrShellKind(kind, extents, 60, nullptr, 0, nullptr, &ownCopy)) {
        own->m_flags |= flags;
        AddPrototype(kind, modelIndex, own, ownCopy);
        return;
    }
    BasicObject* p = unit    ? new AI(extents, 60, nullptr, 0, nullptr)
                     : moves ? static_cast<BasicObject*>(new Mover(extents, 60, nullptr, 0, nullptr))
                             : new StaticObject(extents, 60, nullptr, 0, nullptr);
    p->m_kind = kind;
    p->m_flags |= flags | (moves ? uint32_t{kFlagMoves} : 0u);
    AddPrototype(kind, modelIndex, p, unit ? CopyUnit : moves ? CopyMover : CopyStatic);
}

void ObjectBank::MakeInstances(uint8_t kind, int16_t modelIndex, int32_t count) {
    Slot* slot = SlotOf(kind, modelIndex);
    if (!slot) return;
    BasicObject* prototype = slot->prototype ? slot->prototype : MakePrototype(kind, modelIndex);
    if (!prototype || !slot->copy) return;
    for (int32_t i = 0; i < count; ++i) {
        BasicObject* instance = slot->copy(prototype);
        if (!instance) {
            FatalError(kExitNoRoomForObject, "No room for an instance of kind %d\n", kind);
        }
        Return(instance);
    }
}

void ObjectBank::Return(BasicObject* instance) {
    BasicObject* prototype = instance ? instance->m_prototype : nullptr;
    if (!prototype) return;
    instance->m_id = 0;
    instance->m_prev = prototype;
    instance->m_next = prototype->m_next;
    if (prototype->m_next) prototype->m_next->m_prev = instance;
    prototype->m_next = instance;
}

BasicObject* ObjectBank::Take(uint8_t kind, int16_t modelIndex) {
    BasicObject* prototype = FindPrototype(kind, modelIndex);
    if (!prototype) prototype = MakePrototype(kind, modelIndex);
    if (!prototype) return nullptr;
    if (!prototype->m_next) MakeInstances(kind, modelIndex, 1);
    auto* instance = static_cast<BasicObject*>(prototype->m_next);
    if (!instance) return nullptr;
    prototype->m_next = instance->m_next;
    if (instance->m_next) instance->m_next->m_prev = prototype;
    instance->m_next = instance->m_prev = nullptr;
    return instance;
}

void ObjectBank::FreeAll() {
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k)
        for (int16_t i = 0; i < kinds[k].capacity && i < kIndices; ++i) FreeSlot(gSlots[kinds[k].kind][i]);
    // Prototypes filed by hand under other kinds.
    for (auto& kind : gSlots)
        for (Slot& slot : kind)
            if (slot.prototype) FreeSlot(slot);
    FreeEffectSequences();
    FreeWreckModels();
    FreeMoleMineHumpModel();
}

const PointList* ObjectBank::GunPorts(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? &slot->ports : nullptr;
}

const WreckList* ObjectBank::WreckPieces(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? &slot->wreck : nullptr;
}
