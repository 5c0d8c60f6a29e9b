#include "objects/UpgradePool.h"

// Stand-in: built with the upgrade records. None is ever retired yet.
void FreeUpgradePool() {}
