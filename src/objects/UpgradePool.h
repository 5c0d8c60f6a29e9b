#pragma once

// Deletes the hard-point records retired during the tick.
void FreeUpgradePool();
