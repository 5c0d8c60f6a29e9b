#pragma once
#include <cstddef>
#include <cstdint>

class ModelArt;

// How a text model read ended.
enum class SdfStatus : int32_t {
    kFailed = 0, // could not be opened, empty, not a model file, or a block without its name
    kRead = 1,   // read to its end (errors inside were reported and skipped)
    kFatal = 2,  // a texture without a file name: the game ends (with kExitNoTextureName)
};

constexpr int32_t kExitNoTextureName = 24;

// Reads a text model file (named the game's way) and hangs its groups below the root, which the caller
// made. Gives 1 when the file was read to its end, 0 when it could not be opened or was refused. With
// reportOpenFailure 0 a missing file gives 0 quietly (the optional files of a model set).
int32_t ParseSDFFile(const char* fileName, ModelArt* root, int32_t reportOpenFailure);
// The same over text already in memory; the file name still chooses the texture folder. The fatal case
// comes back as kFatal instead of ending the program.
SdfStatus ParseSDFText(const char* fileName, const char* text, size_t size, ModelArt* root);
// A single model for the front-end screens: the file's first mesh node, centred and measured; null when
// the file has no mesh.
ModelArt* LoadModelArt(const char* fileName);
