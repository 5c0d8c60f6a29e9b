#pragma once
// FNV-1a over the visible pixels of one of the card's buffers, each pixel low byte first: the
// value a reviewed frame is kept by.
#include <cstdint>

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

inline uint64_t CardBufferHash(plat::FrameBuffer which) {
    const uint16_t* px = GameCard().Pixels(which);
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < plat::Voodoo3D::kHeight; ++y)
        for (int32_t x = 0; x < plat::Voodoo3D::kWidth; ++x) {
            const uint16_t p = px[y * plat::Voodoo3D::kStridePixels + x];
            h = (h ^ (p & 0xff)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}
