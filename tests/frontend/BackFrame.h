#pragma once
// The picture a front-end screen has drawn: a surface's palette indexes, the back surface's or the
// screen's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/Display.h"
#include "platform/display2d/Surface8.h"

// The surface's 640 x 480 palette indexes, top row first; empty when there is no surface.
inline std::vector<uint8_t> SurfaceFrame(plat::Surface8* surface) {
    constexpr int32_t kFrameWidth = 640, kFrameHeight = 480;
    std::vector<uint8_t> frame;
    plat::Surface8::Locked locked{};
    if (!surface || !surface->Lock(&locked)) return frame;
    frame.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    for (int32_t y = 0; y < kFrameHeight && y < locked.height; ++y)
        for (int32_t x = 0; x < kFrameWidth && x < locked.width; ++x)
            frame[static_cast<size_t>(y) * kFrameWidth + x] = locked.px[y * locked.pitch + x];
    surface->Unlock();
    return frame;
}

inline std::vector<uint8_t> BackFrame() {
    return SurfaceFrame(GetBackSurface());
}

// What the player sees: the screen's surface.
inline std::vector<uint8_t> ShownFrame() {
    return SurfaceFrame(GetPrimarySurface());
}
