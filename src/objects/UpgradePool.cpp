/*
 * Keeps removed upgrades on a list linked through their own m_deferredNext until a later call
 * destroys them.
 */
#include "objects/UpgradePool.h"

#include "objects/Upgrade.h"

namespace {
Upgrade* gDeferred = nullptr;
} // namespace

void DeferFreeUpgrade(Upgrade* upgrade) {
    if (!upgrade) return;
    upgrade->m_deferredNext = gDeferred;
    gDeferred = upgrade;
}

void FreeUpgradePool() {
    while (Upgrade* upgrade = gDeferred) {
        // Read before the delete, which frees the record holding the link.
        gDeferred = upgrade->m_deferredNext;
        delete upgrade;
    }
}

void ClearUpgradePool() {
    gDeferred = nullptr;
}
