#pragma once
#include <cstdint>

#include "world/Mover.h"

// A gate blocker that rises and sinks (kind 162); state 1 lets movers pass.
// Stand-in: built with the gates and rising blockers. Only the state that collisions read so far.
class RisingBlocker : public Mover {
public:
    using Mover::Mover;

    int32_t m_state = 0;
};
