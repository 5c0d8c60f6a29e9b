#pragma once
#include <cstdint>

// A side's mission statistics.
// Stand-in: built with the side statistics. No kind groups yet: every kill and loss counts alike.
class SideStats {
public:
    void CountKill(int32_t kind) {
        (void)kind;
        ++m_kills;
    }
    void CountLoss(int32_t kind) {
        (void)kind;
        ++m_losses;
    }

    int32_t m_kills = 0;
    int32_t m_losses = 0;
};
