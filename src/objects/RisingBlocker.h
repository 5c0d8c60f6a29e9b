#pragma once
#include <cstdint>

#include "world/Mover.h"

class SaveStream;

// One blocker of a gate (kind 162). Raised, it stands above the ground and marks its cell in the
// placement map and the pass map; lowered, it lies sunk in the ground, turned, and lets movers pass.
// A move takes kMoveTicks; each blocker starts the next one of its gate's chain kChainDelay ticks
// after its own start.
class RisingBlocker : public Mover {
public:
    enum State : int32_t { kRaised = 0, kLowered = 1, kRising = 2, kSinking = 3 };
    static constexpr int32_t kMoveTicks = 62;
    static constexpr int32_t kChainDelay = 13;
    static constexpr int32_t kTurnPerTick = 16;

    using Mover::Mover;

    // Stands the blocker in its gate: on the ground (a little lower on liquid cells), raised and
    // still, remembering whether its cell was marked before it came.
    void PlaceInGate(int32_t id, float* position, int32_t heading, int32_t firstOfGate);
    void Raise();
    void Lower();

    void TakeHit(BasicObject*, float, float, float, const float*) override {}
    void HandleUniverseTick() override;
    void Draw() override;
    void UpdateModelMatrix() override;
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    // The cell's marks in both maps: set, or cleared where the blocker did not find one.
    void MarkCell();
    void ClearCell();

    int32_t m_startTick = 0;
    int32_t m_state = kRaised;
    float m_topHeight = 0.0f;
    float m_bottomHeight = 0.0f;
    float m_speed = 0.0f;
    int32_t m_restHeading = 0;
    RisingBlocker* m_next = nullptr; // placed before this one in its gate
    int32_t m_placementMarkBefore = 0;
    int32_t m_passMarkBefore = 0;
    int32_t m_firstOfGate = 0;

private:
    void StartMove(int32_t state);
};
