#pragma once
#include <cstdint>

class BasicObject;

// What the shots read of a unit: the object it has locked as its target, with the id it was locked
// with. The units (units/AI) are built on it.
struct UnitAim {
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
};
