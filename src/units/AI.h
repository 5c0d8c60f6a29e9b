#pragma once
#include <cstdint>

#include "world/Mover.h"

// Base of every thinking unit. The unit classes give Think its body.
class AI : public Mover {
public:
    using Mover::Mover;
    virtual void Think() {}

    int32_t m_ticksSinceHit = 0;
};
