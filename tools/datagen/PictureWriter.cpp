/*
 * Turns canvases into 8-bit BMP bytes by writing each to one shared scratch file and reading it
 * back, then hands them to the pack.
 */
#include "PictureWriter.h"

#include <cstdio>

#include "PackWriter.h"
#include "frame/Bitmaps.h"

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

bool PictureWriter::Add(const std::string& path, const Canvas& c) {
    std::vector<uint8_t> rows = c.BottomUp();
    std::vector<uint8_t> bytes;
    if (WriteBmp8WithPalette(c.width, c.height, rows.data(), m_scratch.c_str(), m_palette))
        bytes = ReadAll(m_scratch);
    // Empty bytes mean that either the BMP writer failed or the scratch file could not be read;
    // nothing is added then.
    if (bytes.empty()) {
        std::fprintf(stderr, "datagen: could not make %s\n", path.c_str());
        return false;
    }
    m_pack.Add(path, bytes, true);
    return true;
}
