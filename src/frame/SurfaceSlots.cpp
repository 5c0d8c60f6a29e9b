/*
 * Loads BMP files into the offscreen surfaces and draws a surface as a waving, scrolling strip.
 * The loaders share LoadIntoSurface, which reads and checks the whole file, installs its palette
 * for the display and then copies the pixels. DrawWavingBands copies slot 0 or 1 to the back
 * buffer in 60 shifted bands and moves that slot's scroll offsets on for the next call.
 */
#include <cmath>
#include <vector>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/LittleEndian.h"
#include "frame/Palettes.h"
#include "platform/clock/Clock.h"

namespace {

// The dib points into the two vectors, so it is good only while this record lives and neither
// vector is resized.
struct LooseDib {
    std::vector<uint8_t> file;
    std::vector<plat::PaletteEntry> colours;
    plat::Canvas8::Dib dib{};
};

// A whole BMP file from the folders: 8, 24 or 32 bits, uncompressed, either row order.
bool ReadLooseDib(const char* name, LooseDib& out) {
    FILE* f = OpenGameFile(name, "rb");
    if (!f) return false;
    int c;
    // Reading stops at 64 MiB; a longer file is judged by the bytes taken so far.
    while ((c = std::fgetc(f)) != EOF && out.file.size() < (64u << 20))
        out.file.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    const std::vector<uint8_t>& d = out.file;
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    const uint32_t headerSize = Le32(&d[14]);
    const int32_t width = static_cast<int32_t>(Le32(&d[18])), height = static_cast<int32_t>(Le32(&d[22]));
    const uint16_t bits = Le16(&d[28]);
    const uint32_t compression = Le32(&d[30]), offset = Le32(&d[10]);
    // A negative height means rows stored top first. It is negated in 64 bits because the lowest
    // 32-bit value has no positive counterpart.
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (headerSize < 40 || compression != 0 || width <= 0 || rows <= 0 || width > kBitmapSideLimit ||
        rows > kBitmapSideLimit)
        return false;
    if (bits != 8 && bits != 24 && bits != 32) return false;
    // Rows are padded to whole 4-byte units: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, or
    // 8 bytes.
    const int64_t stride = (static_cast<int64_t>(bits) * width + 31) / 32 * 4;
    // Every row must lie within the bytes read, as the dib hands out a bare pointer to them.
    if (static_cast<int64_t>(offset) + stride * rows > static_cast<int64_t>(d.size())) return false;
    out.colours.assign(256, plat::PaletteEntry{0, 0, 0, 0});
    if (bits == 8) {
        uint32_t count = Le32(&d[46]);
        // A count of 0 stands for the full 256, and a larger one is cut to the size of the table.
        if (count == 0 || count > 256) count = 256;
        const uint64_t table = 14 + static_cast<uint64_t>(headerSize);
        // Entries are stored blue, green, red. A table cut short by the file's end leaves the
        // remaining colours black.
        for (uint32_t i = 0; i < count && table + i * 4 + 3 < d.size(); ++i)
            out.colours[i] = {d[table + i * 4 + 2], d[table + i * 4 + 1], d[table + i * 4], 0};
    }
    // The height keeps its sign, so the row order travels with the dib.
    out.dib = plat::Canvas8::Dib{width, height, bits, out.colours.data(), d.data() + offset};
    return true;
}

int32_t LoadIntoSurface(plat::Surface8* surface, const char* file) {
    if (!surface) return 0;
    LooseDib loose;
    // Read before the palette is touched, so an unusable file changes neither the display's
    // colours nor the surface.
    if (!ReadLooseDib(file, loose)) return 0;
    plat::Palette8* palette = MakePaletteFromBitmap(gDirectDraw, file);
    if (!InstallDisplayPalette(palette)) return 0;
    surface->SetPalette(palette);
    // The copy reports success as 0, turned here into this file's 1. If it fails, the new palette
    // stays installed.
    return CopyBitmapToSurface(surface, &loose.dib, 0, 0, 0, 0) == 0 ? 1 : 0;
}

// One offset per slot, kept between calls of DrawWavingBands.
int32_t gScrollX[2] = {0, 0}, gScrollY[2] = {0, 0};

} // namespace

int32_t LoadBitmapToSurfaceSlot(const char* file, int32_t, int32_t slot, int32_t colourKey) {
    if (slot != 0 && slot != 1) return 0;
    plat::Surface8* surface = GetOffscreenSurface(slot);
    if (!surface) return 0;
    // Set before the file is read, so the key stays even when loading fails.
    if (colourKey) surface->SetColorKey(0, 0);
    return LoadIntoSurface(surface, file);
}

int32_t LoadBitmapToSmallSurface(const char* file) {
    // A null surface is turned away by LoadIntoSurface with 0.
    return LoadIntoSurface(GetOffscreenSurface(2), file);
}

int32_t LoadBitmapToExtraSurface(const char* file) {
    return LoadIntoSurface(GetOffscreenSurface(3), file);
}

void DrawWavingBands(int32_t slot, int32_t bandHeight, int32_t baseX, int32_t, int32_t stepX, int32_t stepY,
                     float frequency, float, float speed, float, float amplitude, float) {
    if (slot != 0 && slot != 1) return;
    plat::Surface8* source = gScreenSurfaces[slot];
    if (!source || !gBackSurface) return;
    const int32_t width = gScreenWidth, height = gScreenHeight;
    const double t = static_cast<double>(plat::NowMs());
    const double pi = 3.14159265358979323846;
    for (int32_t i = 0; i < 60; ++i) {
        // Both edges come from the same formula, so bands meet without gaps: a height of 100 gives
        // 0 to 1, then 1 to 3. Below 60 some bands are empty and skipped.
        const int32_t top = i * bandHeight / 60, bottom = (i + 1) * bandHeight / 60;
        if (bottom <= top) continue;
        // The swing shrinks down the strip: with frequency 2 and amplitude 10 it reaches 20 pixels
        // in band 0 and 10 in band 30. The phase follows the clock, speed being degrees per
        // millisecond.
        double wave =
            frequency * (60 - i) * std::cos(i * frequency / 60.0 + t * speed * pi / 180.0) * amplitude / 60.0;
        int32_t x = static_cast<int32_t>(wave + gScrollX[slot] + baseX);
        if (x > width)
            x -= width;
        else if (baseX < 0)
            x += width;
        // The strip is read from the bottom bandHeight rows of a screen-high source and drawn at
        // the top: with height 480 and bandHeight 120, row 360 lands on row 0.
        const int32_t sourceTop = height - bandHeight + top;
        // The band's right part goes to the left edge and its left part follows it; a part that
        // does not fit is refused by the copy and simply not drawn.
        plat::Rect right{x, sourceTop, width, sourceTop + bottom - top};
        // With width 640 and x 100, columns 100 to 639 go to 0 and columns 0 to 99 follow at 540.
        gBackSurface->BlitFast(0, top, *source, &right, false);
        plat::Rect left{0, sourceTop, x, sourceTop + bottom - top};
        gBackSurface->BlitFast(width - x, top, *source, &left, false);
    }
    // The scroll moves once per call, so its pace depends on how often this is called, unlike the
    // wave's. One width is taken off or added at most, which suits steps smaller than the screen.
    gScrollX[slot] += stepX;
    if (gScrollX[slot] > width)
        gScrollX[slot] -= width;
    else if (gScrollX[slot] < 0)
        gScrollX[slot] += width;
    gScrollY[slot] += stepY;
    if (gScrollY[slot] > height)
        gScrollY[slot] -= height;
    else if (gScrollY[slot] < 0)
        gScrollY[slot] += height;
}
