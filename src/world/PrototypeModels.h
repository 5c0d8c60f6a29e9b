#pragma once
#include <cstdint>
#include <string>

#include "render/CollisionFile.h"
#include "render/CollisionSphere.h"
#include "render/FragmentRecord.h"

class ModelArt;

// What the four model loaders give a prototype. Lists come from the game heap and belong to whoever
// keeps them (the prototype or the bank's per-index tables); the model tree belongs to the prototype.
struct PointList {
    int32_t count = 0;
    float* points = nullptr; // count x (x, y, z)
};

struct WreckList {
    int32_t count = 0;
    FragmentRecord* pieces = nullptr;
};

struct SimpleModelSet {
    float extents[3] = {0, 0, 0};
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0;
    ModelArt* model = nullptr;
    PointList ports;
    WreckList wreck;
};

struct TurretModelSet {
    float extents[3] = {0, 0, 0};
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr; // base, then turret, then gun spheres
    int32_t baseSpheres = 0, turretSpheres = 0, gunSpheres = 0;
    float turretPivot[3] = {0, 0, 0};
    float gunPivot[3] = {0, 0, 0}; // relative to the turret pivot
    float hinge[3] = {0, 0, 0};    // relative to the gun's centre
    ModelArt* model = nullptr;     // the base, with the turret and the gun below it
    PointList ports;
    WreckList wreck;
};

struct PlungerModelSet {
    float extents[3] = {0, 0, 0};
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr; // base, plunger, 3 x first segment, 3 x second segment
    int32_t baseSpheres = 0, plungerSpheres = 0, firstSpheres = 0, secondSpheres = 0;
    float firstPivot[3] = {0, 0, 0};
    float secondPivot[3] = {0, 0, 0};
    float plungerPivot[3] = {0, 0, 0};
    float hinge1[3] = {0, 0, 0};
    float hinge2[3] = {0, 0, 0};
    float plungerCentre[3] = {0, 0, 0};
    float arm1Length = 0.0f, arm2Length = 0.0f;
    ModelArt* model = nullptr;
    WreckList wreck;
};

struct BuildingModelSet {
    float extents[3] = {0, 0, 0};
    float radius = 0.0f;
    int32_t collisionCount = 0;
    CollisionPolygon* collision = nullptr;
    ModelArt* model = nullptr;
    PointList shots;
    PointList fires;
    WreckList wreck;
};

// Which optional outputs a loader computes.
struct ModelSetWants {
    bool ports = false;
    bool wreck = false;
    bool orderByZ = false;
};

// Each gives "" when the set was made, or the name of the first required file that gave no model;
// the set is then released and left empty.
std::string LoadModelAndCollision(int16_t modelIndex, const char* const* stems, SimpleModelSet* out,
                                  ModelSetWants wants);
std::string LoadTurretModels(int16_t modelIndex, const char* const* stems, TurretModelSet* out,
                             ModelSetWants wants);
std::string LoadPlungerModels(int16_t modelIndex, const char* const* stems, PlungerModelSet* out,
                              ModelSetWants wants);
std::string LoadShotModels(int16_t modelIndex, const char* const* stems, BuildingModelSet* out,
                           ModelSetWants wants);
// The gun ports of a stem relative to the reference point: from its port file, else by the stem's
// second and third letters; any other stem leaves the list as it was.
void LoadGunPort(const char* const* stems, int16_t modelIndex, PointList* ports, const float reference[3]);
void SortCollisionSpheresByZ(CollisionSphere* spheres, int32_t count);

void FreeSimpleModelSet(SimpleModelSet* set);
void FreeTurretModelSet(TurretModelSet* set);
void FreePlungerModelSet(PlungerModelSet* set);
void FreeBuildingModelSet(BuildingModelSet* set);
