#include "world/ObjectBank.h"

#include <algorithm>
#include <string>

#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "platform/process/Process.h"
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/ObjectMakers.h"
#include "world/StaticObject.h"

namespace {

constexpr int32_t kIndices = 16; // more than the largest kind's count of model indices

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

// The half extents and radius of a plain prototype: a 50-unit box.
constexpr float kPlainExtents[3] = {50.0f, 50.0f, 50.0f};
constexpr float kPlainRadius = 60.0f;

// The row of a kind; a kind without one means the makers were never filed, which no game can play on.
const ObjectMaker& MakerOf(uint8_t kind) {
    const ObjectMaker* maker = FindObjectMaker(kind);
    if (!maker) {
        DebugPrint("Object bank: no maker filed for kind %d\n", kind);
        plat::Terminate(kExitNoObjectMaker);
    }
    return *maker;
}

// Every kind of the table is made as its own class, by its row of the makers from the model set it
// loads (or from nothing, for the kinds that build their own art).
BasicObject* BuildPrototype(const ObjectKindEntry& e, int16_t index, Slot& slot, std::string* missing) {
    const ModelSetWants wants{(e.tables & kKindTablePorts) != 0 || e.gunPorts,
                              (e.tables & kKindTableWreck) != 0, e.orderByZ};
    PrototypeParts parts;
    parts.kind = e.kind;
    parts.modelIndex = index;
    float extents[3] = {0, 0, 0};
    int32_t sphereCount = 0;
    SimpleModelSet simple;
    TurretModelSet turret;
    PlungerModelSet plunger;
    switch (e.set) {
    case ModelSet::kNone:
        break;
    case ModelSet::kSimple:
        *missing = LoadModelAndCollision(index, e.stems, &simple, wants);
        std::copy(simple.extents, simple.extents + 3, extents);
        parts.radius = simple.radius;
        parts.spheres = simple.spheres;
        sphereCount = simple.sphereCount;
        parts.model = simple.model;
        slot.ports = simple.ports;
        slot.wreck = simple.wreck;
        break;
    case ModelSet::kTurret:
        *missing = LoadTurretModels(index, e.stems, &turret, wants);
        std::copy(turret.extents, turret.extents + 3, extents);
        parts.radius = turret.radius;
        parts.spheres = turret.spheres;
        sphereCount = turret.baseSpheres + turret.turretSpheres + turret.gunSpheres;
        parts.model = turret.model;
        parts.turret = &turret;
        slot.ports = turret.ports;
        slot.wreck = turret.wreck;
        break;
    case ModelSet::kPlunger:
        *missing = LoadPlungerModels(index, e.stems, &plunger, wants);
        std::copy(plunger.extents, plunger.extents + 3, extents);
        parts.radius = plunger.radius;
        parts.spheres = plunger.spheres;
        sphereCount =
            plunger.baseSpheres + plunger.plungerSpheres + 3 * (plunger.firstSpheres + plunger.secondSpheres);
        parts.model = plunger.model;
        parts.plunger = &plunger;
        slot.wreck = plunger.wreck;
        break;
    case ModelSet::kBuilding: {
        BuildingModelSet& set = slot.building;
        *missing = LoadShotModels(index, e.stems, &set, wants);
        std::copy(set.extents, set.extents + 3, extents);
        parts.radius = set.radius;
        parts.model = set.model;
        set.model = nullptr; // the prototype's art from here on
        slot.wreck = set.wreck;
        set.wreck = WreckList{};
        parts.building = &set;
        break;
    }
    }
    if (!missing->empty()) return nullptr;
    parts.extents = extents;
    parts.sphereCount = SphereCount(sphereCount);
    return MakerOf(e.kind).make(parts, &slot.copy);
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
    PrototypeParts parts;
    parts.kind = kind;
    parts.modelIndex = modelIndex;
    parts.extents = kPlainExtents;
    parts.radius = kPlainRadius;
    CopyConstructor copy = nullptr;
    // The kinds whose behaviour lives in their own class are made of it even without models.
    const ObjectMaker* maker = FindObjectMaker(kind);
    if (maker && maker->plain) {
        if (BasicObject* own = maker->make(parts, &copy)) {
            own->m_flags |= flags;
            AddPrototype(kind, modelIndex, own, copy);
            return;
        }
    }
    // A moving object flagged as a unit thinks in its side's unit list: it must be one.
    const bool unit = moves && (flags & kFlagUnit);
    BasicObject* p = nullptr;
    if (unit) {
        ObjectMaker::Make makeUnit = PlainUnitMaker();
        if (!makeUnit) {
            DebugPrint("Object bank: no maker filed for a plain unit of kind %d\n", kind);
            plat::Terminate(kExitNoObjectMaker);
        }
        p = makeUnit(parts, &copy);
    } else if (moves) {
        p = new Mover(kPlainExtents, kPlainRadius, nullptr, 0, nullptr);
        copy = CopyMover;
    } else {
        p = new StaticObject(kPlainExtents, kPlainRadius, nullptr, 0, nullptr);
        copy = CopyStatic;
    }
    p->m_kind = kind;
    p->m_flags |= flags | (moves ? uint32_t{kFlagMoves} : 0u);
    AddPrototype(kind, modelIndex, p, copy);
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
    // What the kinds loaded beside their prototypes: sequences, textures, extra models.
    ReleaseMakersLoads();
}

const PointList* ObjectBank::GunPorts(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? &slot->ports : nullptr;
}

const WreckList* ObjectBank::WreckPieces(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? &slot->wreck : nullptr;
}
