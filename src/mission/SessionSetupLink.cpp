#include "mission/SessionSetupLink.h"

#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/SetupLink.h"

namespace {

// The session layer's view of the mission's set-up: the overrides, the players' set-up records and
// the chosen level.
class MissionSetupLink : public SessionSetupLink {
public:
    void ClearOverrides() override { ClearLflOverrides(); }
    void InitSetupRecord(int32_t side) override { InitPlayerSetupRecord(side); }
    void ClearLevel() override { gLevelName[0] = 0; }
};

MissionSetupLink gMissionSetupLink;

} // namespace

void InstallSessionSetupLink() {
    SetSetupLink(&gMissionSetupLink);
}
