#pragma once
#include <cstdint>

#include "render/FragmentRecord.h"
#include "render/WreckModelRegistry.h"

class ModelArt;

// The fragments of a stem's wreck model "models2\\<stem>wrk.sdf", moved by the model's centring offset
// and registered; the records (one per registered mesh, thrown outward) come from the game heap and
// belong to the kind's fragment table. A missing file gives none.
void LoadWreckModel(const char* stem, int32_t* fragmentCount, FragmentRecord** fragments,
                    const float* offset);
// The same over a tree already read (the root and everything below it are let go): every mesh in walk
// order becomes one registered fragment, centred on its own box.
void CutWreckModel(ModelArt* tree, const float* offset, int32_t* fragmentCount, FragmentRecord** fragments);
