#pragma once
#include <cstdint>

class ModelArt;
struct ModelMesh;

// The wreck-model registry: every fragment that a destroyed object can break into, numbered in the
// order it was registered. The text wreck models and the binary model files both register here, and
// the numbers go into the kinds' fragment records. It starts with room for 36 and doubles when full.

// Wreck size classes: the room a wreck piece's run-time model has, which is also the object bank's
// model index of kind 10. A mesh's class is the first that holds both its vertices and its faces.
constexpr int32_t kWreckSizeClasses = 3;
constexpr int32_t kWreckClassVertices[kWreckSizeClasses] = {20, 55, 96};
constexpr int32_t kWreckClassFaces[kWreckSizeClasses] = {20, 55, 96};

// At every mission start: the registry empty (what a previous mission left is let go) with room for 36.
void InitWreckModelTable();
// Takes the node (and the tree below it) and gives its number; -1, with a debug text and the node
// destroyed, when its size class is none of the three: no wreck piece has room for such a mesh.
int16_t RegisterWreckModel(ModelArt* node, int32_t sizeClass);
// Destroys every registered node and the table.
void FreeWreckModels();

int32_t WreckModelCount();
// The size class of a registered fragment, -1 for a number that names none.
int16_t WreckSizeClass(int32_t wreckIndex);
// The fragment's mesh (its node's first), or null.
const ModelMesh* WreckModelMesh(int32_t wreckIndex);
