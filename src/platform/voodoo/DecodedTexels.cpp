/*
 * Looks up a decoded copy by address, width and height, and decodes the texels through the table
 * again only when the copy is missing, stale or from another generation. Invalidate only marks
 * copies; the decoding waits for the next Get.
 */
#include "platform/voodoo/DecodedTexels.h"

#include <algorithm>

namespace plat {

const DecodedTexels::Copy* DecodedTexels::Find(uint32_t address, int width, int height) const {
    for (const Copy& c : m_copies) {
        if (c.address == address && c.width == width && c.height == height) return &c;
    }
    return nullptr;
}

bool DecodedTexels::Fresh(uint32_t address, int width, int height, uint64_t generation) const {
    const Copy* c = Find(address, width, height);
    return c != nullptr && !c->stale && c->generation == generation;
}

const uint32_t* DecodedTexels::Get(const uint8_t* texels, uint32_t address, int width, int height,
                                   const uint32_t* table, uint64_t generation) {
    Copy* c = const_cast<Copy*>(Find(address, width, height));
    if (c == nullptr) {
        // Copies of the current generation survive the first sweep; only if that frees no slot is
        // everything dropped.
        if (m_copies.size() >= kMaxCopies)
            std::erase_if(m_copies,
                          [generation](const Copy& k) { return k.stale || k.generation != generation; });
        if (m_copies.size() >= kMaxCopies) m_copies.clear();
        c = &m_copies.emplace_back();
        c->address = address;
        c->width = width;
        c->height = height;
        // Marked stale so that the new entry is decoded below even where its default generation 0
        // equals the one asked for.
        c->stale = true;
    }
    if (c->stale || c->generation != generation) {
        const size_t count = size_t(width) * size_t(height);
        c->pixels.resize(count);
        for (size_t i = 0; i < count; ++i) c->pixels[i] = table[texels[i]];
        c->generation = generation;
        c->stale = false;
    }
    return c->pixels.data();
}

bool DecodedTexels::Invalidate(uint32_t begin, uint32_t end) {
    bool any = false;
    for (Copy& c : m_copies) {
        const uint32_t size = uint32_t(c.width) * uint32_t(c.height);
        // Both ranges are half-open: a 16x16 copy at 256 covers 256..511, so a download beginning
        // at 512 leaves it alone.
        if (!c.stale && begin < c.address + size && c.address < end) {
            c.stale = true;
            any = true;
        }
    }
    return any;
}

} // namespace plat
