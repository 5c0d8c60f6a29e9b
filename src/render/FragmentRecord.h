#pragma once
#include <cstdint>

// One wreck piece of a kind's wreck table, in the breaking object's model space.
struct FragmentRecord {
    int16_t m_wreckIndex;
    float m_position[3];
    int16_t m_yaw, m_pitch, m_roll;
    float m_scale;
    int32_t m_fling;
};
