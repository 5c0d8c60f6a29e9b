/*
 * Fits a line through the last two samples and evaluates it at any tick. Reset and AddSample both
 * end in Refit, so slope and base match the stored samples. The angle version shifts the stored
 * samples by whole turns first and wraps only the results.
 */
#include "world/TickInterpolator.h"

namespace {

constexpr int32_t kAngleMask = 0x7ff;
constexpr float kTurn = 2048.0f;
constexpr float kHalfTurn = 1024.0f;

// Truncates toward zero and keeps the angle within a turn; values off the int range give 0.
int16_t WrapAngle(float v) {
    // Written as a negated range test so that NaN also gives 0.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(v) & kAngleMask);
}

} // namespace

void TickInterpolator::Reset(float value, int32_t tick) {
    m_samples[0] = m_samples[1] = value;
    // A made-up sample one tick earlier gives a span of 1 and a flat line.
    m_ticks[0] = tick - 1;
    m_ticks[1] = tick;
    m_index = 0;
    Refit();
}

void TickInterpolator::AddSample(float value, int32_t tick) {
    const int32_t newest = 1 - m_index;
    // A second sample for the newest tick replaces its value, which keeps the two ticks distinct.
    if (m_ticks[newest] == tick) {
        m_samples[newest] = value;
    } else {
        m_samples[m_index] = value;
        m_ticks[m_index] = tick;
        m_index = newest;
    }
    Refit();
}

float TickInterpolator::Evaluate(int32_t tick) const {
    // Subtracting as integers first keeps precision at large ticks.
    return m_slope * static_cast<float>(tick - m_ticks[m_index]) + m_base;
}

void TickInterpolator::Refit() {
    const int32_t older = m_index, newest = 1 - m_index;
    const int32_t span = m_ticks[newest] - m_ticks[older];
    m_base = m_samples[older];
    m_slope = span != 0 ? (m_samples[newest] - m_samples[older]) / static_cast<float>(span) : 0.0f;
}

void AngleTickInterpolator::Reset(int16_t angle, int32_t tick) {
    TickInterpolator::Reset(static_cast<float>(angle & kAngleMask), tick);
}

void AngleTickInterpolator::AddSample(int16_t angle, int32_t tick) {
    const float value = static_cast<float>(angle);
    const float newest = m_samples[1 - m_index];
    // The stored samples follow the angle round the circle and are never wrapped back.
    if (value - newest > kHalfTurn) {
        m_samples[0] += kTurn;
        m_samples[1] += kTurn;
    } else if (newest - value > kHalfTurn) {
        // From 2040 to 8, the newest sample becomes -8, so the line rises by 16 instead of falling
        // by 2032.
        m_samples[0] -= kTurn;
        m_samples[1] -= kTurn;
    }
    TickInterpolator::AddSample(value, tick);
}

int16_t AngleTickInterpolator::Latest() const {
    return WrapAngle(TickInterpolator::Latest());
}

int16_t AngleTickInterpolator::Evaluate(int32_t tick) const {
    return WrapAngle(TickInterpolator::Evaluate(tick));
}
