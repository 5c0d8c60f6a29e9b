#pragma once
// The overhead map's pictures: every level's overview picture beside the grid files, and the flag,
// the tank icon, the switch and navigation toggles and the upgrade strip's buttons in the resource
// pack. Each button is filled with a palette colour of its own, so that a dumped frame shows
// which one sits where; the overview is the sample ground seen from above, on which every level
// stands. The flag's cloth is painted in the
// four side-colour keys, which the map swaps for its owner's colours.
#include <cstdint>
#include <filesystem>
#include <string>

class PackWriter;

constexpr int32_t kOverviewSide = 256;
// The flag, 12 x 10: a pole down its left two columns and the cloth beside it, whose field (the
// flag's centre among it) is the first side-colour key; its top and bottom rows take the second, its
// fly end the third and fourth by turns.
constexpr int32_t kFlagWidth = 12, kFlagHeight = 10;
constexpr uint8_t kFlagPole = 150;
constexpr uint8_t kSideColourKeys[4] = {240, 241, 242, 243};
// The tank icon: a white arrow pointing up on the transparent magenta.
constexpr int32_t kTankIconSide = 16;
constexpr uint8_t kTankIconClear = 254, kTankIconColour = 255;
// The flag's picture, top row first.
uint8_t FlagPixel(int32_t x, int32_t row);

// The flag, the tank icon and the buttons, into the pack.
bool AddOverheadPictures(PackWriter& pack);
// The overview picture of one level file ("outpost.lfl" has "grids\\gohs\\outpost.tga"), and of every
// level file written under out/grids; a level without one shows an empty map. False (and a message)
// when one cannot be written.
bool WriteLevelPicture(const std::filesystem::path& out, const std::string& levelFile);
bool WriteLevelPictures(const std::filesystem::path& out);
// Reads every level's overview back through the game's TGA reader and the flag and one button through
// its BMP reader.
bool VerifyOverheadPictures(const std::filesystem::path& out);
