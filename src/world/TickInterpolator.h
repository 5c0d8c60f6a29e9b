#pragma once
#include <cstdint>

// The last two samples of a quantity, each stamped with its tick, and the straight line through them
// at any tick (beyond the newest sample the line goes on). Reset must come before anything else.
class TickInterpolator {
public:
    void Reset(float value, int32_t tick);
    void AddSample(float value, int32_t tick);
    float Latest() const { return m_samples[1 - m_index]; }
    float Evaluate(int32_t tick) const;

protected:
    void Refit();

    float m_samples[2];
    float m_slope;
    float m_base; // the value at the older sample's tick
    int32_t m_ticks[2];
    int32_t m_index; // the older sample's slot, which the next new tick replaces
};

// The same for an angle of 2048 units a turn: the line runs the short way round the circle.
class AngleTickInterpolator : public TickInterpolator {
public:
    void Reset(int16_t angle, int32_t tick);
    void AddSample(int16_t angle, int32_t tick);
    int16_t Latest() const;
    int16_t Evaluate(int32_t tick) const;
};
