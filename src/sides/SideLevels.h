#pragma once
#include <cstdint>

// Level blocks: one level per group of things a side can field, each selecting a record of the
// stat tables. Levels come from outside (level file, overrides, set-up records, saves, peers),
// so each is pulled into its tables' range as it is stored into a side.
constexpr int32_t kNativeLevelCount = 13;
constexpr int32_t kImperiumLevelCount = 17;
constexpr int32_t kHumanLevelCount = 32;
// The level that marks a thing the side does not have.
constexpr int32_t kLevelNotOwned = -1;

struct LevelRange {
    int32_t m_lowest; // -1 where "not owned" means something, else 0
    int32_t m_highest;
};

LevelRange HumanLevelRange(int32_t entry);
LevelRange ImperiumLevelRange(int32_t entry);
LevelRange NativeLevelRange(int32_t entry);

constexpr int32_t ClampToRange(int32_t level, LevelRange range) {
    return level < range.m_lowest ? range.m_lowest : (level > range.m_highest ? range.m_highest : level);
}
