#pragma once
#include <cstdint>

#include "sides/PlayerBase.h"
#include "sides/SideLevels.h"

// Side 5, the natives: no citadels, no credits, no strategist; their own level block.
// Stand-in: built with the native side. Only the level block so far.
class NativePlayer : public Player {
public:
    explicit NativePlayer(int32_t side) : Player(side) {}

    int32_t ResetLevels() override;
    // Stores a level from outside, pulled into the range of the entry's tables.
    void SetLevel(int32_t entry, int32_t level);

    int32_t m_levels[kNativeLevelCount] = {};
};
