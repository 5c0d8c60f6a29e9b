#pragma once
// Palette pictures into the resource pack: each canvas goes through the game's own 8-bit BMP writer
// (by way of a scratch file) and is stored under its pack path.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "platform/display2d/Surface8.h"

class PackWriter;

// A file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path);

class PictureWriter {
public:
    PictureWriter(PackWriter& pack, const plat::PaletteEntry* palette, const std::filesystem::path& scratch)
        : m_pack(pack), m_palette(palette), m_scratch(scratch) {}
    // False (and a message) when the picture could not be made.
    bool Add(const std::string& path, const Canvas& c);

private:
    PackWriter& m_pack;
    const plat::PaletteEntry* m_palette;
    std::filesystem::path m_scratch;
};
