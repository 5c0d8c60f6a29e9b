#pragma once
#include <filesystem>

class PackWriter;

// The binary models the game loads by name: the mole hump, the planet and a turreted display model,
// with the bitmap they name.
bool AddBinaryModels(PackWriter& pack);
// Reads them back through the game's loaders from the written pack.
bool VerifyBinaryModels(const std::filesystem::path& out);
