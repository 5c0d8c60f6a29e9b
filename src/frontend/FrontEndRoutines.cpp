/*
 * Fills a mask buffer, passes a display restore on to the window and runs palette fades. A fade
 * does not return until it has finished, pumping messages between its steps. The two fade routines
 * share gSavedPaletteColours: FadePaletteOutAndIn stores the screen's colours there, and
 * FadePaletteIn later fades to whatever it holds.
 */
#include "frontend/FrontEndRoutines.h"

#include <algorithm>
#include <cstring>

#include "frame/AppWindow.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"

PaletteEntry gSavedPaletteColours[kPaletteColours] = {};

namespace {

constexpr size_t kMaskBlock = 32;
constexpr uint8_t kMaskPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDF, 0xFF};
constexpr int32_t kFadeMs = 2000;

void Fade(int32_t direction, const PaletteEntry* colours) {
    StartPaletteFade(gDisplayPalette, kFadeMs, direction, colours);
    while (StepPaletteFade()) PumpMessages();
    // The last step comes short of the end by up to a frame's worth: the end is set as meant (the
    // first and last entries, which the fade leaves alone, stay).
    PaletteEntry end[kPaletteColours];
    // The palette is read back first so that entries 0 and 255 are written again unchanged, while
    // 1 to 254 take their end colours.
    gDisplayPalette->Get(0, kPaletteColours, end);
    for (int32_t i = 1; i < kPaletteColours - 1; ++i)
        end[i] = direction < 0 ? PaletteEntry{0, 0, 0, colours[i].flags} : colours[i];
    gDisplayPalette->Set(0, kPaletteColours, end);
}

} // namespace

void FillMaskBuffer(uint8_t* buffer, size_t bytes) {
    const size_t misalignment = reinterpret_cast<uintptr_t>(buffer) % kMaskBlock;
    // An address 8 past a boundary gives a lead of 24 bytes, an aligned one 32. The minimum keeps
    // the lead inside a buffer shorter than that.
    const size_t lead = std::min(bytes, kMaskBlock - misalignment);
    std::memset(buffer, 0xFF, lead);
    size_t at = lead;
    for (; at + kMaskBlock <= bytes; at += kMaskBlock)
        for (size_t i = 0; i < kMaskBlock; i += sizeof kMaskPattern)
            std::memcpy(buffer + at + i, kMaskPattern, sizeof kMaskPattern);
    std::memset(buffer + at, 0xFF, bytes - at);
}

void RestoreFrontEndDisplay() {
    if (gAppWindow) gAppWindow->RestoreDisplay();
}

int32_t FadePaletteOutAndIn() {
    if (!gDisplayPalette) return 0;
    // The colours must be kept before the first fade, which leaves the palette black.
    gDisplayPalette->Get(0, kPaletteColours, gSavedPaletteColours);
    Fade(-1, gSavedPaletteColours);
    Fade(1, gSavedPaletteColours);
    return 0;
}

int32_t FadePaletteIn() {
    if (!gDisplayPalette) return 0;
    Fade(1, gSavedPaletteColours);
    return 0;
}
