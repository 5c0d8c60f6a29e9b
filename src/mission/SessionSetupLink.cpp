#include "mission/SessionSetupLink.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/GameFile.h"
#include "frame/TextCopy.h"
#include "frontend/MenuActions.h"
#include "frontend/Shell.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/SetupLink.h"
#include "render/TerrainLoad.h"

namespace {

constexpr const char kLevelExtension[] = ".lfl";

// A level name from another machine must be a bare ".lfl" file name that fits the level's name: it
// must not reach outside the levels' folder.
bool IsLevelFileName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t extension = sizeof kLevelExtension - 1;
    if (length <= extension || length >= kGridNameBytes || !IsBareFileName(name)) return false;
    for (size_t i = 0; i < extension; ++i)
        if (std::tolower(static_cast<unsigned char>(name[length - extension + i])) != kLevelExtension[i])
            return false;
    return true;
}

// The session layer's view of the mission's set-up: the overrides, the players' set-up records, the
// chosen level and the purchase funds.
class MissionSetupLink : public SessionSetupLink {
public:
    void ClearOverrides() override { ClearLflOverrides(); }
    void InitSetupRecord(int32_t side) override { InitPlayerSetupRecord(side); }
    void ClearLevel() override { gLevelName[0] = 0; }
    int32_t* SetupRecord(int32_t side) override { return InRange(side) ? gLocalSetupRecords[side] : nullptr; }
    int32_t* ReceivedRecord(int32_t side) override {
        return InRange(side) ? gReceivedSetupRecords[side] : nullptr;
    }
    int32_t* SwitchOverrides() override { return gSwitchOverrides; }
    const char* LevelName() override { return gLevelName; }
    bool HasLevel(const char* name) override { return IsLevelFileName(name) && LevelFileExists(name); }
    // On every machine the level becomes the current one, as a level chosen on the quick start does:
    // the debriefing and the pause menu's help tell it by its file's name, and the difficulty is rated
    // by its ranking.
    void ChooseLevel(const char* name) override {
        std::snprintf(gLevelName, sizeof gLevelName, "%s", name);
        CopyTextInto(gLevelFileName, name);
        LoadMissionDescription();
        gMissionRanking = gCampaignRanking;
        gCustomizeConfirmed = 0;
        AcquireLflOverrides();
    }
    int32_t CountStartSlots() override { return gLevelName[0] ? CountSlkSlots(gGridFileName) : 0; }
    int32_t StartingFunds() override { return gStartingFunds; }
    int32_t Funds() override { return gFunds; }
    void SetFunds(int32_t starting, int32_t funds) override {
        gStartingFunds = starting;
        gFunds = funds;
    }
    void ClearCustomizeConfirmed() override { gCustomizeConfirmed = 0; }

private:
    static bool InRange(int32_t side) { return side >= 0 && side < kSetupRecordCount; }
};

MissionSetupLink gMissionSetupLink;

} // namespace

void InstallSessionSetupLink() {
    SetSetupLink(&gMissionSetupLink);
}
