#pragma once
// The card's texture unit as plain memory: 2 MB of bytes that textures are copied into, plus the
// palette and the two NCC tables. Sampling decodes texels from these bytes with the tables as they
// stand at draw time, so a palette change recolours resident textures and a texture drawn from an
// address it was never downloaded to shows whatever lies there.

#include "platform/voodoo/VoodooTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace plat {

// One decoded NCC table: 16 luminance values and four signed colour vectors each for I and Q.
struct NccTable {
    std::array<uint8_t, 16> y{};
    std::array<std::array<int16_t, 3>, 4> i{};
    std::array<std::array<int16_t, 3>, 4> q{};
};

struct TexSize {
    int width = 0;
    int height = 0;
};

// What a download changes: texel bytes, or the palette and NCC tables.
enum class TexWrite : uint8_t { Texels, Tables };

class TextureMemory {
public:
    // Called before a download changes anything, with the bytes [begin, end) it writes (texels only):
    // the card draws the calls it has queued against the old contents first.
    using WriteHook = std::function<void(TexWrite what, uint32_t begin, uint32_t end)>;

    static constexpr uint32_t kManagedBytes = 0x200000;
    // Room past the managed top so that any texture placed below it fits whole.
    static constexpr uint32_t kSlackBytes = 256 * 256 * 2;
    static constexpr size_t kNccTableBytes = 112;

    TextureMemory();

    uint32_t MinAddress() const { return 0; }
    uint32_t MaxAddress() const { return kManagedBytes; }

    // Texels x bytes per texel over the levels from large to small; 0 for codes out of range.
    static uint32_t CalcMemRequired(uint8_t smallLod, uint8_t largeLod, uint8_t aspect, TexFormat format);
    // Width and height of one level; {0, 0} for codes out of range.
    static TexSize LevelSize(uint8_t lod, uint8_t aspect);
    static int BytesPerTexel(TexFormat format);
    static bool ValidInfo(const TexInfo& info);

    // Copies the texture's bytes to start. False, and nothing copied, when the description is invalid,
    // the data pointer is null or start lies outside the managed memory.
    bool DownloadMipMap(uint32_t start, const TexInfo& info);
    // Palette entries first..last from 4-byte entries (blue, green, red, unused), the first of them
    // at entries[0]. False, nothing changed, for an empty or out-of-range span.
    bool DownloadPalette(int first, int last, const uint8_t* entries);
    // A 112-byte table: 16 luminance bytes, then 4 x 3 and 4 x 3 signed 16-bit I and Q values (little
    // endian); the packed words after them are not read. which is 0 or 1.
    bool DownloadNcc(int which, const uint8_t* table);

    // Read-only: every change goes through a download, so that the write hook sees it.
    const uint8_t* Bytes() const { return m_bytes.data(); }
    size_t Capacity() const { return m_bytes.size(); }
    // 0xAARRGGBB with alpha 255, as sampling reads it.
    const uint32_t* Palette() const { return m_palette.data(); }
    const NccTable& Ncc(int which) const { return m_ncc[which & 1]; }
    // Changes whenever palette entries are downloaded.
    uint32_t PaletteVersion() const { return m_paletteVersion; }
    void SetWriteHook(WriteHook hook) { m_beforeWrite = std::move(hook); }

private:
    std::vector<uint8_t> m_bytes;
    std::array<uint32_t, 256> m_palette{};
    std::array<NccTable, 2> m_ncc{};
    uint32_t m_paletteVersion = 0;
    WriteHook m_beforeWrite;
};

} // namespace plat
