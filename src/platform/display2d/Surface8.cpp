/*
 * Keeps 8-bit pixels in plain memory and copies between surfaces, with palettes as separate
 * versioned tables. Fill and Blit refuse lost surfaces first, then rectangles outside the surface,
 * and only then write and raise the version, so a refused call changes nothing. BlitFast builds
 * its rectangles and hands over to Blit, which holds the copying code. After Lose, locking and
 * drawing are refused until Restore.
 */
#include "platform/display2d/Surface8.h"

#include <algorithm>
#include <cstring>

namespace plat {

Palette8::Palette8() {
    std::memset(m_entries, 0, sizeof m_entries);
}

void Palette8::Get(int first, int count, PaletteEntry* out) const {
    for (int i = 0; i < count && first + i < 256; ++i)
        if (first + i >= 0) out[i] = m_entries[first + i];
}

void Palette8::Set(int first, int count, const PaletteEntry* in) {
    // Indexes outside 0 to 255 are skipped without shifting the rest: Set(-2, 4, in) puts in[2]
    // and in[3] into entries 0 and 1.
    for (int i = 0; i < count && first + i < 256; ++i)
        if (first + i >= 0) m_entries[first + i] = in[i];
    ++m_version;
}

Surface8::Surface8(int32_t width, int32_t height, int32_t pitchPadding)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    // Rows are rounded up to a multiple of 4 bytes before the padding is added: width 5 with
    // padding 2 gives a pitch of 10.
    m_pitch = ((m_width + 3) & ~3) + std::max(pitchPadding, 0);
    m_pixels.assign(static_cast<size_t>(m_pitch) * m_height, 0);
}

bool Surface8::Lock(Locked* out) {
    if (m_lost || !out) return false;
    ++m_locks;
    *out = {m_pixels.data(), m_pitch, m_width, m_height, 8};
    return true;
}

void Surface8::Unlock() {
    if (m_locks > 0) --m_locks;
    // Writes through the locked pointer go unseen, so an unlock counts as a change.
    ++m_version;
}

bool Surface8::Inside(const Rect& r) const {
    return r.left >= 0 && r.top >= 0 && r.right <= m_width && r.bottom <= m_height && r.left < r.right &&
           r.top < r.bottom;
}

BlitResult Surface8::Fill(const Rect* rect, uint8_t index) {
    if (m_lost) return BlitResult::Lost;
    Rect r = rect ? *rect : Rect{0, 0, m_width, m_height};
    // A surface without area succeeds here, as Inside would refuse its empty rectangle.
    if (m_width == 0 || m_height == 0) return BlitResult::Ok;
    if (!Inside(r)) return BlitResult::InvalidRect;
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memset(&m_pixels[static_cast<size_t>(y) * m_pitch + r.left], index, r.right - r.left);
    ++m_version;
    return BlitResult::Ok;
}

BlitResult Surface8::Blit(const Rect* dst, Surface8& src, const Rect* srcRect, BlitFx fx) {
    if (m_lost || src.m_lost) return BlitResult::Lost;
    Rect d = dst ? *dst : Rect{0, 0, m_width, m_height};
    Rect s = srcRect ? *srcRect : Rect{0, 0, src.m_width, src.m_height};
    if (!Inside(d) || !src.Inside(s)) return BlitResult::InvalidRect;
    if (fx.srcKey && !src.m_hasKey) fx.srcKey = false;
    const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
    // Overlapping copies within one surface go through a snapshot of the source.
    std::vector<uint8_t> snapshot;
    const uint8_t* from = src.m_pixels.data();
    if (&src == this) {
        snapshot = m_pixels;
        from = snapshot.data();
    }
    // An unscaled, unmirrored copy takes each row whole: the same pixels as the general walk below,
    // without its two divisions a pixel.
    if (dw == sw && dh == sh && !fx.mirrorLR && !fx.mirrorUD) {
        for (int32_t y = 0; y < dh; ++y) {
            const uint8_t* row = from + static_cast<size_t>(s.top + y) * src.m_pitch + s.left;
            uint8_t* out = &m_pixels[static_cast<size_t>(d.top + y) * m_pitch + d.left];
            if (!fx.srcKey) {
                std::memcpy(out, row, static_cast<size_t>(dw));
                continue;
            }
            for (int32_t x = 0; x < dw; ++x) {
                const uint8_t v = row[x];
                // Both ends of the key range are transparent.
                if (v < src.m_keyLow || v > src.m_keyHigh) out[x] = v;
            }
        }
        ++m_version;
        return BlitResult::Ok;
    }
    for (int32_t y = 0; y < dh; ++y) {
        // Rounds down to a source row: 2 rows stretched to 4 give 0, 0, 1, 1, or mirrored 1, 1, 0,
        // 0. The 64-bit product keeps y * sh from overflowing.
        int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
        if (fx.mirrorUD) sy = sh - 1 - sy;
        const uint8_t* row = from + static_cast<size_t>(s.top + sy) * src.m_pitch + s.left;
        uint8_t* out = &m_pixels[static_cast<size_t>(d.top + y) * m_pitch + d.left];
        for (int32_t x = 0; x < dw; ++x) {
            int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
            if (fx.mirrorLR) sx = sw - 1 - sx;
            uint8_t v = row[sx];
            if (fx.srcKey && v >= src.m_keyLow && v <= src.m_keyHigh) continue;
            out[x] = v;
        }
    }
    ++m_version;
    return BlitResult::Ok;
}

BlitResult Surface8::BlitFast(int32_t x, int32_t y, Surface8& src, const Rect* srcRect, bool srcKey) {
    Rect s = srcRect ? *srcRect : Rect{0, 0, src.m_width, src.m_height};
    // The destination takes the source's size, so Blit copies it unscaled; on a 640-wide surface,
    // x 630 with a width of 20 ends at 650 and is refused.
    Rect d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    BlitFx fx;
    fx.srcKey = srcKey;
    return Blit(&d, src, &s, fx);
}

void Surface8::SetColorKey(uint8_t low, uint8_t high) {
    m_hasKey = true;
    m_keyLow = low;
    m_keyHigh = high;
}

bool Surface8::Restore() {
    // Only lifts the refusal; the pixels that Lose zeroed are not brought back.
    m_lost = false;
    return true;
}

void Surface8::Lose() {
    m_lost = true;
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    ++m_version;
}

void Surface8::SwapContents(Surface8& other) {
    if (other.m_width == m_width && other.m_height == m_height && other.m_pitch == m_pitch) {
        // Only the pixel buffers change hands; palette, colour key and lost flag stay with each
        // object. A pointer from an earlier Lock follows its buffer into the other surface.
        m_pixels.swap(other.m_pixels);
        ++m_version;
        ++other.m_version;
    }
}

} // namespace plat
