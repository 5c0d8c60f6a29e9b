#include "objects/Upgrade.h"

#include "world/BasicObject.h"

// Stand-in: built with the upgrade records. No structure is ever dropping in yet.
int32_t IsFallingUpgrade(const BasicObject*) {
    return 0;
}

int32_t UpgradeCrushDamage(const BasicObject* hitter, const BasicObject* victim) {
    if (hitter->m_flags & kFlagQuietHardPoint) return 0;
    return IsFallingUpgrade(hitter) ? 2 * victim->m_hitPoints : 0;
}

// Stand-in: built with the upgrade records.
Upgrade* HardPointItemOf(const BasicObject*) {
    return nullptr;
}
