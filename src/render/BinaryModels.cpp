#include "render/BinaryModels.h"

// Stand-in: built with the binary models. No pack entry is read: the loaders take the text files.
int32_t LoadBinaryModel(int16_t, const char* const*, float*, float*, CollisionSphere**, int32_t*, ModelArt**,
                        int32_t*, float**, int32_t*, FragmentRecord**) {
    return 0;
}

// Stand-in: built with the binary models.
int32_t LoadBinaryTurretModel(int16_t, const char* const*, ModelArt**) {
    return 0;
}

// Stand-in: built with the binary models.
int32_t LoadBinaryPlungerModel(int16_t, const char* const*, ModelArt**) {
    return 0;
}

// Stand-in: built with the binary models.
int32_t LoadBinaryBuildingModel(int16_t, const char* const*, ModelArt**) {
    return 0;
}
