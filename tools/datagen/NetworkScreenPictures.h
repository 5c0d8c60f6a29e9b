#pragma once
// The network screens' pictures: the connection, available-games and set-up screens' backgrounds,
// their buttons, the set-up screen's ready toggle, punt box and level list, and its palette. Each
// background marks where the screen's controls sit, so a player sees what to type in and what to click.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddNetworkScreenPictures(PackWriter& pack, const plat::PaletteEntry* palette,
                              const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture does not read back.
bool VerifyNetworkScreenPictures();

// The size of the network screens' buttons and of the set-up screen's ready toggle.
constexpr int kNetButtonWidth = 112, kNetButtonHeight = 36;
constexpr int kReadyWidth = 62, kReadyHeight = 19;
