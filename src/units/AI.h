#pragma once
#include <cstdint>

#include "world/Mover.h"

// Base of every thinking unit.
// Stand-in: built with the AI units. Think and the orders come with them.
class AI : public Mover {
public:
    using Mover::Mover;
    virtual void Think() {}

    int32_t m_ticksSinceHit = 0;
};
