#pragma once
#include <filesystem>

class PackWriter;

// The text models of every stem the object bank names and the collision file of every building, in
// "models2", and the textures they use (in the pack, with loose copies for the side folders' probe).
bool WriteModelFiles(const std::filesystem::path& out, PackWriter& pack);
// Loads every model set back through the game's own loaders with the pack at out; false on any error.
bool VerifyModelFiles(const std::filesystem::path& out);
