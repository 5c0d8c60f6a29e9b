#pragma once
// The pause menu's pictures in its two layouts: the main, options, allies, help and settings screens'
// backgrounds, their buttons and the check boxes; and the graphics settings' pictures, the same in both.
#include <filesystem>

#include "platform/display2d/Surface8.h"

class PackWriter;

bool AddPausePictures(PackWriter& pack, const plat::PaletteEntry* palette,
                      const std::filesystem::path& scratch);
// With the written pack open: false (and a message) when a picture does not read back.
bool VerifyPausePictures();
