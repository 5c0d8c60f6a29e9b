#pragma once
// The picture a front-end screen has drawn: the back surface's palette indexes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/Display.h"
#include "platform/display2d/Surface8.h"

// The back surface's 640 x 480 palette indexes, top row first; empty when there is no surface.
inline std::vector<uint8_t> BackFrame() {
    constexpr int32_t kFrameWidth = 640, kFrameHeight = 480;
    std::vector<uint8_t> frame;
    plat::Surface8* back = GetBackSurface();
    plat::Surface8::Locked locked{};
    if (!back || !back->Lock(&locked)) return frame;
    frame.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    for (int32_t y = 0; y < kFrameHeight && y < locked.height; ++y)
        for (int32_t x = 0; x < kFrameWidth && x < locked.width; ++x)
            frame[static_cast<size_t>(y) * kFrameWidth + x] = locked.px[y * locked.pitch + x];
    back->Unlock();
    return frame;
}
