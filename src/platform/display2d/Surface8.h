#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Right and bottom are exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// 256 colours. Every change bumps the version, which tells the presenter to recolour the screen.
class Palette8 {
public:
    Palette8();
    void Get(int first, int count, PaletteEntry* out) const;
    void Set(int first, int count, const PaletteEntry* in);
    const PaletteEntry* Entries() const { return m_entries; }
    uint32_t Version() const { return m_version; }

private:
    PaletteEntry m_entries[256];
    uint32_t m_version = 1;
};

struct BlitFx {
    bool srcKey = false;   // skip source pixels inside the source surface's colour key
    bool mirrorLR = false; // left-right
    bool mirrorUD = false; // up-down
};

enum class BlitResult { Ok, InvalidRect, Lost, InvalidParams, Locked };

// An 8-bit surface of plain memory. A rectangle that leaves a surface is refused, never clipped:
// callers rely on the refusal to fall back.
class Surface8 {
public:
    struct Locked {
        uint8_t* px;
        int32_t pitch, width, height, bitsPerPixel;
    };

    Surface8(int32_t width, int32_t height, int32_t pitchPadding = 0);

    bool Lock(Locked* out);
    void Unlock();
    bool IsLocked() const { return m_locks > 0; }

    BlitResult Fill(const Rect* rect, uint8_t index);
    // Copies srcRect (whole source when null) into dst (whole surface when null), stretched with
    // nearest sampling when the sizes differ.
    BlitResult Blit(const Rect* dst, Surface8& src, const Rect* srcRect, BlitFx fx = {});
    // Unscaled copy to (x, y).
    BlitResult BlitFast(int32_t x, int32_t y, Surface8& src, const Rect* srcRect, bool srcKey);

    void SetColorKey(uint8_t low, uint8_t high);
    void ClearColorKey() { m_hasKey = false; }
    bool HasColorKey() const { return m_hasKey; }
    uint8_t ColorKeyLow() const { return m_keyLow; }

    bool IsLost() const { return m_lost; }
    bool Restore();
    void Lose(); // contents are gone until the owner redraws them

    void SetPalette(Palette8* palette) { m_palette = palette; }
    Palette8* GetPalette() const { return m_palette; }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Pitch() const { return m_pitch; }
    uint8_t* Pixels() { return m_pixels.data(); }
    const uint8_t* Pixels() const { return m_pixels.data(); }
    uint8_t At(int32_t x, int32_t y) const { return m_pixels[static_cast<size_t>(y) * m_pitch + x]; }

    // Bumped by every write through the surface's own operations (the presenter watches it).
    uint32_t Version() const { return m_version; }
    void Touch() { ++m_version; }
    void SwapContents(Surface8& other);

private:
    bool Inside(const Rect& r) const;

    int32_t m_width, m_height, m_pitch;
    std::vector<uint8_t> m_pixels;
    bool m_hasKey = false;
    uint8_t m_keyLow = 0, m_keyHigh = 0;
    bool m_lost = false;
    int m_locks = 0;
    Palette8* m_palette = nullptr;
    uint32_t m_version = 0;
};

} // namespace plat
