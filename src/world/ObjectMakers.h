#pragma once
#include <cstdint>
#include <span>

#include "world/ObjectBank.h"
#include "world/PrototypeModels.h"

class ModelArt;
struct CollisionSphere;

// What a kind's prototype is made of: the kind, its model index, and what the bank loaded by the kind's
// model set (world/ObjectKindTable.h): nothing for a kind that builds its own art, else the half
// extents, the radius, the collision spheres and the model tree, and the whole set of a turret, plunger
// or building set. The new prototype owns the spheres and the model.
struct PrototypeParts {
    uint8_t kind = 0;
    int16_t modelIndex = 0;
    const float* extents = nullptr;
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr;
    int16_t sphereCount = 0;
    ModelArt* model = nullptr;
    const TurretModelSet* turret = nullptr;
    const PlungerModelSet* plunger = nullptr;
    // A building keeps the set's faces and its shot and fire points, which the bank frees with the slot.
    BuildingModelSet* building = nullptr;
};

// A kind's row of the bank's table of makers: a new prototype of the kind's class from its parts
// (null when there is no room), with the copy constructor of that class.
struct ObjectMaker {
    using Make = BasicObject* (*)(const PrototypeParts& parts, ObjectBank::CopyConstructor* copy);
    uint8_t kind;
    Make make;
    // Also made without model files for a plain prototype (ObjectBank::AddPlainPrototype).
    bool plain = false;
};

// A count of collision spheres as a class keeps it, held at the int16 range.
inline int16_t SphereCount(int32_t count) {
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

// The copy constructor of a class, for a row's maker to hand back.
template <class T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

// Files the rows of the kinds a folder defines, and the routine that frees what those kinds load
// beside their prototypes (null for none), which ObjectBank::FreeAll runs after the prototypes, in
// the order the folders were filed. Each folder with kinds has one routine that calls it
// (InstallObjectMakers, InstallUnitMakers, InstallTankMakers); filing a folder again changes nothing.
void AddObjectMakers(std::span<const ObjectMaker> rows, void (*release)());
// The row of a kind, or null when no folder filed one.
const ObjectMaker* FindObjectMaker(uint8_t kind);
// The class a plain prototype flagged as a moving unit is made of: every unit thinks in its side's
// unit list, so it must be one.
void SetPlainUnitMaker(ObjectMaker::Make make);
ObjectMaker::Make PlainUnitMaker();
// Runs the release routines of the filed folders.
void ReleaseMakersLoads();
