#include "sides/Player.h"

// The level blocks of the computer sides. Every level stored into a side goes through SetLevel,
// so no look-up can read outside its table whatever the level file, a save or a peer says.

int32_t NativePlayer::ResetLevels() {
    for (int32_t& level : m_levels) level = 0;
    return 0;
}

void NativePlayer::SetLevel(int32_t entry, int32_t level) {
    if (entry >= 0 && entry < kNativeLevelCount)
        m_levels[entry] = ClampToRange(level, NativeLevelRange(entry));
}

int32_t ImperiumPlayer::ResetLevels() {
    for (int32_t& level : m_levels) level = 0;
    return 0;
}

void ImperiumPlayer::SetLevel(int32_t entry, int32_t level) {
    if (entry >= 0 && entry < kImperiumLevelCount)
        m_levels[entry] = ClampToRange(level, ImperiumLevelRange(entry));
}
