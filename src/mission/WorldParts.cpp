#include "mission/WorldParts.h"

#include "objects/ObjectEvents.h"
#include "objects/ObjectKindMakers.h"
#include "tank/TankMakers.h"
#include "units/UnitMakers.h"

void InstallWorldParts() {
    InstallObjectEvents();
    InstallObjectMakers();
    InstallUnitMakers();
    InstallTankMakers();
}
