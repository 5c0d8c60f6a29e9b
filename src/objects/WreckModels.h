#pragma once
#include <cstdint>

#include "render/FragmentRecord.h"

// The wreck pieces of a stem from "models2\\%swrk.sdf", moved by the model's centring offset.
void LoadWreckModel(const char* stem, int32_t* wreckCount, FragmentRecord** wreckPieces, const float* offset);

// The table of wreck models that destroyed vehicles leave, made at every mission start.
void InitWreckModelTable();
