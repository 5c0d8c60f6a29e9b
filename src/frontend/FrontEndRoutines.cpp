#include "frontend/FrontEndRoutines.h"

#include <algorithm>
#include <cstring>

#include "frame/AppWindow.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"

namespace {

constexpr size_t kMaskBlock = 32;
constexpr uint8_t kMaskPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDF, 0xFF};
constexpr int32_t kFadeMs = 2000;

void Fade(int32_t direction, const PaletteEntry* colours) {
    StartPaletteFade(gDisplayPalette, kFadeMs, direction, colours);
    while (StepPaletteFade()) PumpMessages();
}

} // namespace

void FillMaskBuffer(uint8_t* buffer, size_t bytes) {
    const size_t misalignment = reinterpret_cast<uintptr_t>(buffer) % kMaskBlock;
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
    PaletteEntry saved[256];
    gDisplayPalette->Get(0, 256, saved);
    Fade(-1, saved);
    Fade(1, saved);
    return 0;
}

int32_t FadePaletteIn() {
    if (!gDisplayPalette) return 0;
    PaletteEntry saved[256];
    gDisplayPalette->Get(0, 256, saved);
    Fade(1, saved);
    return 0;
}
