#pragma once
// Palette textures decoded into the palette's finished pixels (565, bit 16 set where the entry is the
// chroma key), for the point-sampled loops that write texels straight: one word read per pixel rather
// than a texel and then its palette entry. A copy stands while its texels and the palette tables it
// was made from do; a texel download over it marks it stale, and new tables make every copy stale.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

class DecodedTexels {
public:
    // At most this many copies are kept; past it the stale ones go, then all of them.
    static constexpr size_t kMaxCopies = 32;

    // True when the copy of the width x height level at address, made from tables of this
    // generation, stands as it is: Get then changes nothing.
    bool Fresh(uint32_t address, int width, int height, uint64_t generation) const;
    // The copy, made (or made again) from the texel bytes at texels and the 256 entries of table
    // where it is not fresh. Copies other than the one returned may be dropped: the caller keeps no
    // older pointer from here once Fresh has said false.
    const uint32_t* Get(const uint8_t* texels, uint32_t address, int width, int height, const uint32_t* table,
                        uint64_t generation);
    // Marks stale every copy made from bytes in [begin, end); true when there was one.
    bool Invalidate(uint32_t begin, uint32_t end);
    size_t Count() const { return m_copies.size(); }

private:
    struct Copy {
        uint32_t address = 0;
        int width = 0, height = 0;
        uint64_t generation = 0;
        bool stale = false;
        std::vector<uint32_t> pixels;
    };
    const Copy* Find(uint32_t address, int width, int height) const;

    std::vector<Copy> m_copies;
};

} // namespace plat
