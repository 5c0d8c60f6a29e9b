#pragma once
#include <filesystem>
#include <string>

class PackWriter;

// The binary models the game loads by name: the mole hump, the planet and a turreted display model,
// with the bitmap they name; and the models of the units and buildings that the technology screen's
// items name, converted from their text models in out's models folder (written before).
bool AddBinaryModels(PackWriter& pack, const std::filesystem::path& out);
// Whether a pack name is a file some kind's model set loads ("models\\pst2t.bdm", any case).
bool NamesKindModel(const std::string& file);
// Reads them back through the game's loaders from the written pack.
bool VerifyBinaryModels(const std::filesystem::path& out);
