/*
 * Holds the installed link to the units' code and supplies the base class defaults, which print
 * the name of the call and end the program.
 */
#include "objects/UnitsLink.h"

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/Installed.h"
#include "platform/process/Process.h"

namespace {

constinit Installed<UnitsLink> gLink;

// Being noreturn, it lets the defaults below that have a result type end without a return
// statement.
[[noreturn]] void NotInstalled(const char* asked) {
    DebugPrint("The units' link is not installed: %s\n", asked);
    plat::Terminate(kExitPortNotInstalled);
}

} // namespace

UnitsLink& Units() {
    return gLink.Get();
}

void SetUnitsLink(UnitsLink* link) {
    gLink.Set(link);
}

PadGarrison* UnitsLink::NewUnitBuildingGroup(const float*) {
    NotInstalled("NewUnitBuildingGroup");
}

void UnitsLink::GiveUnitBuildingGroup(ProductionPad*, Player*) {
    NotInstalled("GiveUnitBuildingGroup");
}

void UnitsLink::LaunchBomber(BasicObject*, int32_t, const float*, float, float) {
    NotInstalled("LaunchBomber");
}

bool UnitsLink::IsPathMapBlocked(int32_t, int32_t) {
    NotInstalled("IsPathMapBlocked");
}

void UnitsLink::SetPathMapBit(int32_t, int32_t, int32_t) {
    NotInstalled("SetPathMapBit");
}
