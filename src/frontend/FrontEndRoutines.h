#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/Palettes.h"

// Fills the per-pixel buffer of the software scan converter before a software-drawn frame: the
// bytes up to the next 32-byte boundary (32 when it is already aligned) with 255, every whole
// 32-byte block after them with FF FF FF FF FF FF DF FF four times, the rest with 255. Nothing is
// written past `bytes`.
void FillMaskBuffer(uint8_t* buffer, size_t bytes);
// Brings back the window's 640 x 480 display, when there is a window.
void RestoreFrontEndDisplay();
constexpr int32_t kPaletteColours = 256;
// The colours the last fade out kept: black until one has run.
extern PaletteEntry gSavedPaletteColours[kPaletteColours];
// The screen's colours are kept, then it fades to black over two seconds and back; returns 0.
int32_t FadePaletteOutAndIn();
// The screen fades in to the kept colours over two seconds (to black while none are kept); returns 0.
int32_t FadePaletteIn();
