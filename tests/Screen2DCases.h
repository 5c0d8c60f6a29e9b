#pragma once
// The screen-pixel drawing the HUD, the messages and the overhead map use, as one list of calls both
// programs make: the card's program draws them on the card, the earlier build into its 8-bit frame.
// Each program reads back which pixels took which palette index and must find the same ones.
#include <cstdint>
#include <map>
#include <utility>

#include "frame/Display.h"
#include "frame/SineTable.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideServices.h"
#include "render/TexturePalette.h"

namespace screen2d {

// The palette indices the calls draw in, each its own colour on the card (apart in 565 too).
constexpr int32_t kFirstIndex = 200, kIndexCount = 12;
inline void SetCasePalette() {
    InitSineTable(); // the circles' segments
    for (int32_t i = 0; i < kIndexCount; ++i)
        gTexturePalette[kFirstIndex + i] =
            static_cast<uint32_t>((20 * i + 8) << 16 | (250 - 20 * i) << 8 | 64);
}

// A 5 x 3 picture, rows top first, one index a texel.
inline const uint8_t* CasePicture() {
    static uint8_t pixels[15];
    for (int32_t i = 0; i < 15; ++i) pixels[i] = static_cast<uint8_t>(kFirstIndex + i % kIndexCount);
    return pixels;
}

// The calls, with the clip at (0, 0)-(100, 100) for the clipped line and the full screen otherwise.
inline void DrawCases() {
    SetClipRect(0, 0, 640, 480);
    GlideDrawLine2D(10, 10, 40, 25, kFirstIndex);
    GlideDrawLine2D(30, 40, 25, 5, kFirstIndex + 1);
    GlideDrawLine2D(70, 30, 70, 30, kFirstIndex + 2); // no length
    GlideDrawFrame2D(60, 60, 90, 80, kFirstIndex + 3);
    GlideDrawCircle2D(160, 120, 30, kFirstIndex + 4);
    GlideFillRect2D(5, 100, 20, 110, kFirstIndex + 5);
    GlideDrawPoint2D(7, 7, kFirstIndex + 6);
    GlideDrawDotFront(8, 9, kFirstIndex + 7);
    GlideFillTriangle2D(101, 421, 118, 406, 118, 437, kFirstIndex + 10); // the map's scroll arrows
    GlideFillTriangle2D(289, 421, 272, 437, 272, 406, kFirstIndex + 11);
    GlideFillTriangle2D(300, 150, 340, 160, 310, 190, kFirstIndex + 5); // leaning every way
    GlideBlitImage(200, 200, 215, 209, 0, 5, 3, 0, 0, CasePicture());
    GlideBlitImageRect(BlitRect{1, 1, 4, 3}, BlitRect{240, 200, 246, 204}, BlitImage{5, 3, CasePicture()},
                       0.5f);
    SetClipRect(0, 0, 100, 100);
    GlideDrawLine2D(50, 60, 150, 90, kFirstIndex + 8);
    GlideDrawCircle2D(95, 20, 12, kFirstIndex + 9);
    SetClipRect(0, 0, 640, 480);
}

// What the calls leave: each drawn pixel (x, y) and its index.
using Drawn = std::map<std::pair<int32_t, int32_t>, int32_t>;

// A short fingerprint of what was drawn, for the two programs to agree on.
inline uint64_t Fingerprint(const Drawn& drawn) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& [at, index] : drawn)
        for (int32_t v : {at.first, at.second, index}) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return h;
}

// Both programs' readings of DrawCases must give this.
constexpr uint64_t kExpectedFingerprint = 13431534244926474572ull;
constexpr size_t kExpectedPixels = 2017;

} // namespace screen2d
