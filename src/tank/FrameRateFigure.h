#pragma once
#include <cstdint>

// A frames-per-second figure over whole frames: each frame's milliseconds from its first step to its
// last are summed with the frames, and once at least a second is summed the figure is taken and both
// sums start again. Until then it shows the last figure taken (0 at first).
class FrameRateFigure {
public:
    void BeginFrame(uint32_t nowMs) { m_frameStartMs = nowMs; }
    void EndFrame(uint32_t nowMs);
    float Rate() const { return m_rate; }

private:
    static constexpr uint32_t kSpanMs = 1000;
    float m_rate = 0.0f;
    uint32_t m_frameStartMs = 0;
    uint32_t m_sumMs = 0;
    int32_t m_sumFrames = 0;
};
