#pragma once
#include <cstdint>

#include "render/CollisionFile.h"
#include "world/CollisionSphere.h"
#include "world/FragmentRecord.h"

class ModelArt;

// The binary model cache of the resource pack ("models\\%s.bdm" and its turret, plunger and building
// layouts). Each returns 0 when the pack has no entry for the stem, and writes nothing then.
int32_t LoadBinaryModel(int16_t modelIndex, const char* const* stems, float* extents, float* radius,
                        CollisionSphere** spheres, int32_t* sphereCount, ModelArt** model, int32_t* portCount,
                        float** ports, int32_t* wreckCount, FragmentRecord** wreckPieces);
int32_t LoadBinaryTurretModel(int16_t modelIndex, const char* const* stems, ModelArt** model);
int32_t LoadBinaryPlungerModel(int16_t modelIndex, const char* const* stems, ModelArt** model);
int32_t LoadBinaryBuildingModel(int16_t modelIndex, const char* const* stems, ModelArt** model);
