/*
 * Keeps the one current presenter and the pixel conversions that presenters share. Current()
 * builds the presenter on first use and keeps it: the maker is tried first, and the headless one
 * steps in when there is no maker or it returns null. Both conversions resize the caller's buffer
 * to width times height and fill it with opaque pixels, packed without row padding.
 */
#include "platform/present/Presenter.h"

namespace plat {

static std::unique_ptr<Presenter> gPresenter;
static bool gInstalled = false;
static Presenter::Maker gMaker = nullptr;

void ConvertThroughPalette(const Surface8& surface, const Palette8* palette, std::vector<uint32_t>& out) {
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        if (palette) {
            const PaletteEntry& e = palette->Entries()[i];
            lookup[i] = 0xFF000000u | (e.red << 16) | (e.green << 8) | e.blue;
        } else {
            lookup[i] = 0xFF000000u;
        }
    }
    const int32_t w = surface.Width(), h = surface.Height();
    out.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = surface.Pixels() + static_cast<size_t>(y) * surface.Pitch();
        uint32_t* dst = &out[static_cast<size_t>(y) * w];
        for (int32_t x = 0; x < w; ++x) dst[x] = lookup[row[x]];
    }
}

void Convert565(const uint16_t* pixels, int32_t width, int32_t height, int32_t strideBytes,
                std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        // The stride counts bytes, so the step is made on a byte pointer; on uint16_t it would go
        // twice as far.
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                static_cast<size_t>(y) * strideBytes);
        uint32_t* dst = &out[static_cast<size_t>(y) * width];
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Repeating the top bits makes full intensity reach 255: a 5-bit 31 gives 248 | 7 =
            // 255, 16 gives 128 | 4 = 132, and 0 stays 0.
            dst[x] = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
                     ((b << 3) | (b >> 2));
        }
    }
}

Presenter* Presenter::Current() {
    if (!gPresenter && !gInstalled && gMaker) gPresenter = gMaker();
    if (!gPresenter) gPresenter = MakeHeadless();
    return gPresenter.get();
}

// Has no effect on a presenter that already exists; Current() consults the maker only when there
// is none.
void Presenter::SetMaker(Maker maker) {
    gMaker = maker;
}

// Null drops the presenter and clears the installed mark, so the next Current() builds one afresh.
void Presenter::Install(std::unique_ptr<Presenter> presenter) {
    gPresenter = std::move(presenter);
    gInstalled = gPresenter != nullptr;
}

} // namespace plat
