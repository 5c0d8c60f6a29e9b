#pragma once

struct Upgrade;

// Puts an upgrade that has left its slot on the list destroyed after the tick: it stays valid for
// the rest of the tick in which it was removed.
void DeferFreeUpgrade(Upgrade* upgrade);
// Destroys every upgrade on the list (after all sides' updates, and once more at mission end).
void FreeUpgradePool();
// Forgets the list without destroying anything (mission start).
void ClearUpgradePool();
