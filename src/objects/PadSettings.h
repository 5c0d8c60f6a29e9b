#pragma once
#include <cstdint>

// The squads a native unit building keeps: how many stay home, the units a home squad holds
// before attacks start, the units an attack squad holds before it goes, and the most units of the
// building's kind at once.
struct PadSquadSettings {
    int32_t squads = 0;
    int32_t defenceSize = 0;
    int32_t attackSize = 0;
    int32_t limit = 0;
};

// What the production pads read of the level: the ticks between releases of each pad kind, the
// reach of the bomber pad's search for a human citadel, and the squads of the native buildings.
// The mission installs the level's own values; the defaults are those a level starts from.
class PadSettingsPort {
public:
    virtual ~PadSettingsPort() = default;
    virtual int32_t ReleaseRate(int32_t padKind);
    virtual int32_t BomberBuildingDistance();
    virtual PadSquadSettings Squads(int32_t padKind);
};

// The port in use; null puts the defaults back.
PadSettingsPort& PadSettings();
void SetPadSettingsPort(PadSettingsPort* port);
