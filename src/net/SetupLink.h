#pragma once
#include <cstdint>

// What the session layer and the set-up messages ask of the mission's set-up and its screens: the
// overrides, the players' set-up records, the chosen level and the purchase funds. The mission
// installs its own at start-up; until then these do nothing and hold nothing.
class SessionSetupLink {
public:
    virtual ~SessionSetupLink() = default;
    // The level-setting overrides of the last game are forgotten.
    virtual void ClearOverrides() {}
    // A side's set-up record starts afresh.
    virtual void InitSetupRecord(int32_t) {}
    // No level is chosen.
    virtual void ClearLevel() {}

    // A side's local set-up record (60 ints, -69 not set) and the copy received at launch; null for
    // a side outside 0-3 or while no mission set-up is installed.
    virtual int32_t* SetupRecord(int32_t) { return nullptr; }
    virtual int32_t* ReceivedRecord(int32_t) { return nullptr; }
    // The ten mission-switch overrides; null while none are kept.
    virtual int32_t* SwitchOverrides() { return nullptr; }

    // The chosen level file (relative to the levels' folder), "" for none.
    virtual const char* LevelName() { return ""; }
    // True when that name is a level file of this machine's levels folder.
    virtual bool HasLevel(const char*) { return false; }
    // Makes the level the chosen one: its description is read and the overrides taken from it.
    virtual void ChooseLevel(const char*) {}
    // The human start slots of the chosen level's grid file.
    virtual int32_t CountStartSlots() { return 0; }

    // The purchase funds: the level's starting funds and what is left of them.
    virtual int32_t StartingFunds() { return 0; }
    virtual int32_t Funds() { return 0; }
    virtual void SetFunds(int32_t, int32_t) {}
    // The customize screen's purchases count as confirmed no longer.
    virtual void ClearCustomizeConfirmed() {}
};

SessionSetupLink& SetupLink();
void SetSetupLink(SessionSetupLink* link); // null puts the do-nothing link back
