#pragma once
#include <cstdint>

#include "sides/CitadelPlayer.h"
#include "sides/SideLevels.h"

class CommanderAI;

// Side 4, the Imperium: a citadel side played by its strategist.
// Stand-in: built with the Imperium side. Only the level block and the strategist's slot so far.
class ImperiumPlayer : public CitadelPlayer {
public:
    explicit ImperiumPlayer(int32_t side) : CitadelPlayer(side) {}

    int32_t ResetLevels() override;
    // Starts the Imperium's strategist for the mission.
    void StartStrategist();
    // Stores a level from outside, pulled into the range of the entry's tables.
    void SetLevel(int32_t entry, int32_t level);

    int32_t m_levels[kImperiumLevelCount] = {};
    CommanderAI* m_strategist = nullptr;
};
