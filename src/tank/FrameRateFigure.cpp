/*
 * Closes a frame and renews the rate once enough time is summed: 30 frames over 1200 ms give 25.
 */
#include "tank/FrameRateFigure.h"

void FrameRateFigure::EndFrame(uint32_t nowMs) {
    // Unsigned subtraction stays right when the millisecond clock wraps within a frame.
    m_sumMs += nowMs - m_frameStartMs;
    ++m_sumFrames;
    if (m_sumMs < kSpanMs) return;
    m_rate = static_cast<float>(m_sumFrames) / static_cast<float>(m_sumMs) * 1000.0f;
    m_sumMs = 0;
    m_sumFrames = 0;
}
