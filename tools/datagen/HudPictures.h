#pragma once
// The HUD's small pictures: the weapon and action icons, the target panel's id pictures, the two
// crosshairs and the lives picture, each filled with a colour of its own so that a dumped frame shows
// which one sits where.
#include <cstdint>
#include <filesystem>

class PackWriter;

// The colour each set starts at: picture i of a set is filled with first - i, the brightest of a ramp
// first (red for the weapons, green for the actions, yellow and blue for the id pictures).
constexpr uint8_t kWeaponIconColour = 31;
constexpr uint8_t kActionIconColour = 47;
constexpr uint8_t kIdPictureColour = 79;
constexpr uint8_t kTankCrosshairColour = 205;
constexpr uint8_t kTowerCrosshairColour = 207;
constexpr uint8_t kLivesColour = 222;

bool AddHudPictures(PackWriter& pack);
// Reads one of each set back through the game's sprite loader.
bool VerifyHudPictures(const std::filesystem::path& out);
