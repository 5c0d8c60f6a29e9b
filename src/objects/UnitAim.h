#pragma once
#include <cstdint>

class BasicObject;

// What the shots and the unit buildings read of a unit: the object it has locked as its target, with
// the id it was locked with, and how far above its position it aims from (for the classes flagged
// kFlagAimFromOffset). The units (units/AI) are built on it.
struct UnitAim {
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    float m_heightOffset = 0.0f;
};
