#pragma once
#include <cstdint>

class Player;
class RisingBlocker;
class SaveStream;

constexpr int32_t kGateNameBytes = 64;
// Blockers stand this far apart along a gate's line.
constexpr float kGateBlockerSpacing = 502.0f;

// A line of rising blockers across the terrain that the mission script raises (closed) or lowers
// (open). The chain runs from the last blocker placed to the first, and a move runs down it.
struct GateLine {
    // One blocker every kGateBlockerSpacing along each segment of the polyline (x, y, z triples),
    // each a new object of `side`; a gate starts raised, every blocker's cell marked. With no side
    // or no blocker prototype the gate has its name and no blockers.
    GateLine(const char* name, const float* points, int32_t pointCount, Player* side);
    GateLine(const GateLine&) = delete;
    GateLine& operator=(const GateLine&) = delete;

    // Starts the chain's rise (1) or fall (0) when it differs from the gate's state.
    void Set(int32_t raised);
    int32_t BlockerCount() const;

    char m_name[kGateNameBytes] = {};
    RisingBlocker* m_firstBlocker = nullptr; // the last placed
    int32_t m_raised = 1;
};

// Every blocker of every gate, in gate order and chain order. The gates must be built from the
// same grid file as those saved; a record that does not fit refuses the stream (0). Each gate takes
// its raised flag from its blockers.
void SaveGateBlockers(SaveStream& stream, GateLine* const* gates, int32_t count);
int32_t LoadGateBlockers(SaveStream& stream, GateLine* const* gates, int32_t count);
