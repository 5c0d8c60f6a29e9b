#pragma once
#include <cstddef>
#include <cstdint>

#include "render/CollisionFile.h"
#include "render/CollisionSphere.h"
#include "render/FragmentRecord.h"

class ModelArt;

// The binary model files of the resource pack: "models\\%s.bdm" (plain and shot-carrying),
// "models\\%st.bdm" (turreted) and "models\\%sp.bdm" (plunger). Each loader returns 1 when the file was
// found and read, and 0 when the pack has no entry for the stem or the file was refused (a debug text
// says why); nothing is written or kept then. A bitmap that a block names and that is in none of its
// folders ends the game (kExitNoModelBitmap). Arrays come from the game heap and belong to the caller;
// an array whose count is 0 is null. Optional outputs may be null.
int32_t LoadBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                        CollisionSphere** spheres, int32_t* sphereCount, ModelArt** model, int32_t* portCount,
                        float** ports, int32_t* wreckCount, FragmentRecord** wreckPieces);
int32_t LoadTurretBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                              CollisionSphere** spheres, int32_t* baseSpheres, int32_t* turretSpheres,
                              int32_t* gunSpheres, float* turretMount, float* gunMount, float* hinge,
                              ModelArt** model, int32_t* portCount, float** ports, int32_t* wreckCount,
                              FragmentRecord** wreckPieces);
int32_t LoadPlungerBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                               CollisionSphere** spheres, int32_t* sphereCounts[4], float* vectors[6],
                               float* values[2], ModelArt** model, int32_t* wreckCount,
                               FragmentRecord** wreckPieces);
int32_t LoadShotBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                            int32_t* polygonCount, CollisionPolygon** polygons, ModelArt** model,
                            int32_t* shotCount, float** shots, int32_t* fireCount, float** fires,
                            int32_t* wreckCount, FragmentRecord** wreckPieces);
// The front end's model viewer: a full pack path; "t.bdm" in the name reads the turreted layout's
// tree and mounts. Side class -1 means 0.
int32_t LoadDisplayModel(ModelArt** model, const char* fileName, int32_t sideClass);

// The layouts as the loaders read them, over the bytes of a file already in memory (the fuzz target
// and the tests come in here). Each returns 1 when the whole layout was read, 0 when it was refused,
// a missing bitmap included.
enum class BdmLayout : int32_t { kPlain, kTurret, kPlunger, kShot, kDisplay, kDisplayTurret };
int32_t ReadBinaryModelBytes(BdmLayout layout, const uint8_t* data, size_t size, int32_t sideClass,
                             ModelArt** model);

// The side class a model name gives: 'i' 1, 'r' 2 (either case), anything else 0.
int32_t BinaryModelSideClass(const char* name);
// Size class of a wreck piece by its vertex and face counts; 3 (kWreckSizeClasses) when no class holds it.
int32_t WreckPieceSizeClass(int32_t vertices, int32_t faces);
