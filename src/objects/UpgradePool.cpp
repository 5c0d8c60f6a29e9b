#include "objects/UpgradePool.h"

void FreeUpgradePool() {}
