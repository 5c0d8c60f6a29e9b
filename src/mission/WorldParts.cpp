/*
 * Runs five installers in turn, so one call sets up the events, the makers and the units link.
 */
#include "mission/WorldParts.h"

#include "objects/ObjectEvents.h"
#include "objects/ObjectKindMakers.h"
#include "tank/TankMakers.h"
#include "units/UnitMakers.h"
#include "units/UnitsLinkService.h"

void InstallWorldParts() {
    InstallObjectEvents();
    InstallObjectMakers();
    InstallUnitMakers();
    InstallTankMakers();
    InstallUnitsLink();
}
