#pragma once
#include <cstdint>

#include "world/Mover.h"
#include "world/TurretControl.h"

// The player's tank (kind 32).
// Stand-in: built with the Wraith. Its control step and commands have no body yet.
class Wraith : public Mover, public TurretControl {
public:
    using Mover::Mover;
    void ControlStep(int32_t) override {}
    void IssueStateCommand() override {}
    void ExecuteCommand(CommandNode*) override {}
    int32_t GetOwnerId() override { return m_id; }

    uint32_t m_wraithFlags = 0;
};
