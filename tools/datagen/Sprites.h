#pragma once
#include <filesystem>

class PackWriter;

// The animation sequences the game's sprites play: soldiers, explosions, debris, smoke and fire, as
// ".sqc" files in the pack, except one sequence ("exp2") left as single frame bitmaps so that the
// game's path from bitmaps is taken too. Frames are simple procedural pictures on the transparent
// index 254; and the ground spot texture.
bool AddSprites(PackWriter& pack);
// The fire's depth-shape widths, one a frame, as the loose text file "sprites\\lfja.zmw".
bool WriteDepthShapeWidths(const std::filesystem::path& out);
// Builds every sequence back through the game's own sequence code from the written pack; the one
// built from bitmaps writes its loose file under the folder, which must read back the same.
bool VerifySprites(const std::filesystem::path& out);
