/*
 * Holds the texture bytes, palette and NCC tables, and changes them only through the three
 * downloads. Each download checks its arguments first, then calls the write hook if one is set,
 * and only then writes, so the hook's owner can still draw with the old contents. The static size
 * helpers turn level and aspect codes into pixels and bytes.
 */
#include "platform/voodoo/TextureMemory.h"

#include <cstring>

namespace plat {

TextureMemory::TextureMemory() : m_bytes(kManagedBytes + kSlackBytes, 0) {
    m_palette.fill(0xFF000000u);
}

int TextureMemory::BytesPerTexel(TexFormat format) {
    switch (format) {
    case TexFormat::Rgb332:
    case TexFormat::Yiq422:
    case TexFormat::Alpha8:
    case TexFormat::Intensity8:
    case TexFormat::AlphaIntensity44:
    case TexFormat::P8:
        return 1;
    case TexFormat::Argb8332:
    case TexFormat::Ayiq8422:
    case TexFormat::Rgb565:
    case TexFormat::Argb1555:
    case TexFormat::Argb4444:
    case TexFormat::AlphaIntensity88:
    case TexFormat::Ap88:
        return 2;
    }
    // Reached only for a value outside the enum; ValidInfo takes the 0 to mean an unknown format.
    return 0;
}

// Aspect 3 is square, lower codes halve the height and higher ones the width. Lod 2 with aspect 1
// gives side 64, so 64 x 16; lod 8 with aspect 0 would shift the height to 0, so it is raised to
// 1.
TexSize TextureMemory::LevelSize(uint8_t lod, uint8_t aspect) {
    if (lod > 8 || aspect > 6) return {};
    int side = 256 >> lod;
    TexSize s{side, side};
    if (aspect < 3) s.height = side >> (3 - aspect);
    if (aspect > 3) s.width = side >> (aspect - 3);
    if (s.width < 1) s.width = 1;
    if (s.height < 1) s.height = 1;
    return s;
}

bool TextureMemory::ValidInfo(const TexInfo& info) {
    return info.largeLod <= info.smallLod && info.smallLod <= 8 && info.aspect <= 6 &&
           BytesPerTexel(info.format) != 0;
}

uint32_t TextureMemory::CalcMemRequired(uint8_t smallLod, uint8_t largeLod, uint8_t aspect,
                                        TexFormat format) {
    TexInfo info{smallLod, largeLod, aspect, format, nullptr};
    if (!ValidInfo(info)) return 0;
    uint32_t total = 0;
    // A larger lod code is a smaller level, so this runs from the biggest down: lods 1 to 2,
    // square, at 2 bytes a texel, give 32768 + 8192 = 40960.
    for (int lod = largeLod; lod <= smallLod; ++lod) {
        TexSize s = LevelSize(static_cast<uint8_t>(lod), aspect);
        total += static_cast<uint32_t>(s.width * s.height * BytesPerTexel(format));
    }
    return total;
}

bool TextureMemory::DownloadMipMap(uint32_t start, const TexInfo& info) {
    if (!ValidInfo(info) || info.data == nullptr || start >= kManagedBytes) return false;
    uint32_t size = CalcMemRequired(info.smallLod, info.largeLod, info.aspect, info.format);
    if (m_beforeWrite) m_beforeWrite(TexWrite::Texels, start, start + size);
    std::memcpy(m_bytes.data() + start, info.data, size);
    return true;
}

bool TextureMemory::DownloadPalette(int first, int last, const uint8_t* entries) {
    if (entries == nullptr || first < 0 || last > 255 || first > last) return false;
    if (m_beforeWrite) m_beforeWrite(TexWrite::Tables, 0, 0);
    for (int i = first; i <= last; ++i) {
        const uint8_t* e = entries + 4 * (i - first);
        // Bytes 10 20 30 (hex) become 0xFF302010; the fourth byte is ignored and alpha forced to
        // 255.
        m_palette[i] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    // Tells the card that tables derived from the palette are out of date.
    ++m_paletteVersion;
    return true;
}

bool TextureMemory::DownloadNcc(int which, const uint8_t* table) {
    if (table == nullptr || which < 0 || which > 1) return false;
    if (m_beforeWrite) m_beforeWrite(TexWrite::Tables, 0, 0);
    NccTable& t = m_ncc[which];
    std::memcpy(t.y.data(), table, 16);
    auto s16 = [&](int k) { return static_cast<int16_t>(table[16 + 2 * k] | (table[17 + 2 * k] << 8)); };
    for (int v = 0; v < 4; ++v) {
        for (int c = 0; c < 3; ++c) {
            t.i[v][c] = s16(v * 3 + c);
            t.q[v][c] = s16(12 + v * 3 + c);
        }
    }
    return true;
}

} // namespace plat
