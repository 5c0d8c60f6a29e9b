#pragma once
// The card's texture files (".3df"): a short text header naming the texel format, the range of
// levels of detail and the aspect ratio, then for the compressed YIQ formats the NCC table and for the
// palette formats the palette, then the texels of every level from the largest down. Multi-byte
// values in the file are big-endian; the loader hands texels over in the card's own (host) order.

#include <cstddef>
#include <cstdint>

#include "platform/voodoo/VoodooTypes.h"

namespace plat {

struct Tex3dfInfo {
    TexInfo info;             // levels, aspect and format; data left null
    uint32_t memRequired = 0; // bytes of texels over all the levels
    size_t dataOffset = 0;    // where the tables, then the texels, begin
};

class Tex3df {
public:
    // Reads the header of a file held in memory; false when it is not a texture file this card takes.
    static bool Info(const uint8_t* file, size_t size, Tex3dfInfo* out);
    // Fills texels (memRequired bytes) and, for the YIQ formats, ncc with the 112-byte table the texture
    // unit takes (16 luminance bytes, then 4 x 3 I and 4 x 3 Q values as little-endian 16-bit words, then
    // 48 bytes of packed words left at zero). False when the file ends before its texels do.
    static bool Load(const uint8_t* file, size_t size, const Tex3dfInfo& info, uint8_t* texels, uint8_t* ncc);
    // Whether the format carries an NCC table.
    static bool HasNcc(TexFormat format);
};

} // namespace plat
