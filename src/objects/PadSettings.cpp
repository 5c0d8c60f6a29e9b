/*
 * Holds the port the production pads read their settings through, and the default answers for a
 * level that installs none.
 */
#include "objects/PadSettings.h"

#include "frame/Installed.h"
#include "render/WorldSize.h"
#include "world/ObjectKinds.h"

namespace {
constinit Installed<PadSettingsPort> gPort;
} // namespace

PadSettingsPort& PadSettings() {
    return gPort.Get();
}

void SetPadSettingsPort(PadSettingsPort* port) {
    gPort.Set(port);
}

int32_t PadSettingsPort::ReleaseRate(int32_t padKind) {
    switch (padKind) {
    case kKindBomberGenerator:
        return 1160;
    case kKindAavGenerator:
        return 800;
    default:
        return 580;
    }
}

int32_t PadSettingsPort::BomberBuildingDistance() {
    return kWorldUnits;
}

PadSquadSettings PadSettingsPort::Squads(int32_t padKind) {
    if (padKind == kKindSoldierGenerator) return PadSquadSettings{2, 3, 3, 12};
    if (padKind == kKindTankGenerator || padKind == kKindAavGenerator) return PadSquadSettings{1, 1, 1, 5};
    // Other kinds, the bomber pad among them, get all zeros: no squads and a limit of 0.
    return PadSquadSettings{};
}
