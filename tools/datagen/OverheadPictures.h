#pragma once
// The overhead map's pictures: the sample level's overview picture beside the grid file, and the
// flag, the switch and navigation toggles and the upgrade strip's buttons in the resource pack. Each
// is filled with a palette colour of its own, so that a dumped frame shows which one sits where; the
// overview's four quarters differ, so a turned or mirrored map shows.
#include <cstdint>
#include <filesystem>

class PackWriter;

// The overview's quarters, top left, top right, bottom left, bottom right as the file's rows run.
constexpr uint8_t kOverviewColours[4] = {100, 52, 180, 36};
constexpr int32_t kOverviewSide = 256;
constexpr uint8_t kFlagColour = 200;

bool AddOverheadPictures(PackWriter& pack, const std::filesystem::path& out);
// Reads the overview back through the game's TGA reader and the flag and one button through its BMP
// reader.
bool VerifyOverheadPictures(const std::filesystem::path& out);
