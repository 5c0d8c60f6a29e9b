/*
 * Owns the one depth buffer the frame drawing shares; a repeated allocation keeps the existing
 * buffer and its contents, while a new one is cleared before use.
 */
#include "render/SoftFrameBuffer.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr int32_t kDepthValues = kFrameBufferWidth * kFrameBufferHeight;

std::unique_ptr<uint16_t[]> gDepthBuffer;

} // namespace

void (*gViewDrawnHook)(const uint8_t* frame, int32_t pitch) = nullptr;

bool AllocFrameBuffer() {
    if (gDepthBuffer) return true;
    // With nothrow a failed allocation gives null, so callers get false.
    gDepthBuffer.reset(new (std::nothrow) uint16_t[kDepthValues]);
    if (!gDepthBuffer) return false;
    ClearFrameDepthBuffer();
    return true;
}

void FreeFrameBuffer() {
    gDepthBuffer.reset();
}

uint16_t* FrameDepthBuffer() {
    return gDepthBuffer.get();
}

void ClearFrameDepthBuffer() {
    if (gDepthBuffer) std::fill_n(gDepthBuffer.get(), kDepthValues, kFarthestDepth);
}
