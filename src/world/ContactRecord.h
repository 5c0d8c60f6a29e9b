#pragma once
#include "frame/ObjectPool.h"

class BasicObject;

// One touch found by a mover's collision search: the other object and where they met. A mover
// keeps its contacts as a chain through the pool link until the tick's hits are applied.
class ContactRecord : public PoolItem {
public:
    void Reset() override {
        m_other = nullptr;
        m_point[0] = m_point[1] = m_point[2] = 0.0f;
    }

    BasicObject* m_other = nullptr;
    float m_point[3] = {0.0f, 0.0f, 0.0f};
};

extern ObjectPool gContactPool;
