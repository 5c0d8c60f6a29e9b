#include "objects/WreckModels.h"

// Stand-in: built with the wreck pieces. No stem has wreck pieces yet.
void LoadWreckModel(const char*, int32_t* wreckCount, FragmentRecord** wreckPieces, const float*) {
    *wreckCount = 0;
    *wreckPieces = nullptr;
}

// Stand-in: built with the wreckage.
void InitWreckModelTable() {}
