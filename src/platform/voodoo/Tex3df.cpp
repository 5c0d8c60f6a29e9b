/*
 * Reads 3df texture files from memory in two stages. Info parses the four text lines of the header
 * and works out the format, the level range, the aspect, the texel byte count and where the data
 * begins. Load takes that result with the same file, handles the colour table or palette in front
 * of the texels, and copies the texels with 16-bit values turned from high byte first to low byte
 * first. Both return false on input that is too short.
 */
#include "platform/voodoo/Tex3df.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/voodoo/TextureMemory.h"

namespace plat {

namespace {

constexpr size_t kHeaderLines = 4;
// Bounds the search for a newline, so data that is not a header is given up early.
constexpr size_t kLongestLine = 64;
constexpr size_t kYiqEntries = 16, kColourVectors = 24; // 16 luminance, 4 x 3 I and 4 x 3 Q
constexpr size_t kPaletteBytes = 256 * 4;

struct FormatName {
    const char* name;
    TexFormat format;
};
constexpr FormatName kFormats[] = {
    {"rgb332", TexFormat::Rgb332},
    {"yiq", TexFormat::Yiq422},
    {"a8", TexFormat::Alpha8},
    {"i8", TexFormat::Intensity8},
    {"ai44", TexFormat::AlphaIntensity44},
    {"p8", TexFormat::P8},
    {"argb8332", TexFormat::Argb8332},
    {"ayiq8422", TexFormat::Ayiq8422},
    {"rgb565", TexFormat::Rgb565},
    {"argb1555", TexFormat::Argb1555},
    {"argb4444", TexFormat::Argb4444},
    {"ai88", TexFormat::AlphaIntensity88},
    {"ap88", TexFormat::Ap88},
};

// The level code of a side of 1 to 256 texels, -1 for any other number.
int LodOf(int side) {
    // 256 gives 0, 32 gives 3 and 1 gives 8: the larger the side, the smaller the code.
    for (int lod = 0; lod <= 8; ++lod)
        if (side == (256 >> lod)) return lod;
    return -1;
}

// The aspect code of width : height, -1 for a ratio the card has none for.
int AspectOf(int w, int h) {
    // Codes run from 0 for 8:1 through 3 for 1:1 to 6 for 1:8. Only the ratio counts, so 4:2 gives
    // 2 like 2:1. The h > 0 test guards the remainder against division by zero.
    if (w >= h && h > 0 && w % h == 0) {
        switch (w / h) {
        case 1:
            return 3;
        case 2:
            return 2;
        case 4:
            return 1;
        case 8:
            return 0;
        default:
            return -1;
        }
    }
    if (w > 0 && h % w == 0) {
        switch (h / w) {
        case 2:
            return 4;
        case 4:
            return 5;
        case 8:
            return 6;
        default:
            return -1;
        }
    }
    return -1;
}

bool IsPalette(TexFormat f) {
    return f == TexFormat::P8 || f == TexFormat::Ap88;
}

uint16_t Big16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

bool Tex3df::HasNcc(TexFormat format) {
    return format == TexFormat::Yiq422 || format == TexFormat::Ayiq8422;
}

bool Tex3df::Info(const uint8_t* file, size_t size, Tex3dfInfo* out) {
    if (!file || !out) return false;
    std::string lines[kHeaderLines];
    size_t at = 0;
    for (std::string& line : lines) {
        while (at < size && file[at] != '\n') {
            if (line.size() >= kLongestLine) return false;
            if (file[at] != '\r') line += static_cast<char>(file[at]);
            ++at;
        }
        // Each header line needs its newline, the fourth included, since the data starts right
        // after it.
        if (at >= size) return false;
        ++at; // the newline
    }
    char version[16] = {}, name[16] = {};
    int smallSide = 0, largeSide = 0, w = 0, h = 0;
    // The width of 15 leaves room for the terminator in the 16-byte buffers.
    if (std::sscanf(lines[0].c_str(), "3df v%15s", version) != 1 ||
        std::sscanf(lines[1].c_str(), "%15s", name) != 1 ||
        std::sscanf(lines[2].c_str(), "lod range: %d %d", &smallSide, &largeSide) != 2 ||
        std::sscanf(lines[3].c_str(), "aspect ratio: %d %d", &w, &h) != 2)
        return false;
    const FormatName* format = nullptr;
    for (const FormatName& f : kFormats)
        if (std::strcmp(f.name, name) == 0) format = &f;
    // The range names the smallest level's side first; either order is taken.
    if (smallSide > largeSide) std::swap(smallSide, largeSide);
    // "lod range: 32 256" gives smallLod 3 and largeLod 0, so the small level has the higher code.
    const int smallLod = LodOf(smallSide), largeLod = LodOf(largeSide), aspect = AspectOf(w, h);
    if (!format || smallLod < 0 || largeLod < 0 || aspect < 0) return false;
    Tex3dfInfo info;
    info.info = TexInfo{static_cast<uint8_t>(smallLod), static_cast<uint8_t>(largeLod),
                        static_cast<uint8_t>(aspect), format->format, nullptr};
    info.memRequired = TextureMemory::CalcMemRequired(info.info.smallLod, info.info.largeLod,
                                                      info.info.aspect, info.info.format);
    info.dataOffset = at;
    if (info.memRequired == 0) return false;
    *out = info;
    // The result is written only on success; a failed call leaves it untouched.
    return true;
}

bool Tex3df::Load(const uint8_t* file, size_t size, const Tex3dfInfo& info, uint8_t* texels, uint8_t* ncc) {
    if (!file || !texels) return false;
    const TexFormat format = info.info.format;
    size_t at = info.dataOffset;
    if (HasNcc(format)) {
        const size_t tableBytes = 2 * (kYiqEntries + kColourVectors);
        // Checking at > size first matters, as size - at is unsigned and would wrap. The table
        // takes 2 * (16 + 24) = 80 bytes in the file.
        if (!ncc || at > size || size - at < tableBytes) return false;
        std::memset(ncc, 0, TextureMemory::kNccTableBytes);
        // Each luminance value is a 16-bit word in the file, of which the low byte is kept.
        for (size_t k = 0; k < kYiqEntries; ++k) ncc[k] = static_cast<uint8_t>(Big16(file + at + 2 * k));
        at += 2 * kYiqEntries;
        for (size_t k = 0; k < kColourVectors; ++k) {
            const uint16_t v = Big16(file + at + 2 * k);
            // The vectors follow the 16 luminance bytes, low byte first: 01 2C in the file is
            // stored as 2C 01. Together they fill 64 bytes, and the rest of the table stays zero.
            ncc[kYiqEntries + 2 * k] = static_cast<uint8_t>(v & 0xFF);
            ncc[kYiqEntries + 2 * k + 1] = static_cast<uint8_t>(v >> 8);
        }
        at += 2 * kColourVectors;
    } else if (IsPalette(format)) {
        // The palette comes with the file, but the game keeps its own: it is passed over.
        if (at > size || size - at < kPaletteBytes) return false;
        at += kPaletteBytes;
    }
    // The texel buffer must hold memRequired bytes. For formats with a colour table, ncc has
    // already been filled when this check fails.
    if (at > size || size - at < info.memRequired) return false;
    if (TextureMemory::BytesPerTexel(format) == 2) {
        // Swaps each pair, so F8 00 becomes 00 F8; the k + 1 bound keeps the loop to whole pairs.
        for (uint32_t k = 0; k + 1 < info.memRequired; k += 2) {
            texels[k] = file[at + k + 1];
            texels[k + 1] = file[at + k];
        }
    } else {
        std::memcpy(texels, file + at, info.memRequired);
    }
    return true;
}

} // namespace plat
