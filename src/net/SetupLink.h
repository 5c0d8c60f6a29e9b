#pragma once
#include <cstdint>

// What the session layer asks of the mission's set-up when a network game is created, joined or
// closed. The mission installs its own at start-up; until then these do nothing.
class SessionSetupLink {
public:
    virtual ~SessionSetupLink() = default;
    // The level-setting overrides of the last game are forgotten.
    virtual void ClearOverrides() {}
    // A side's set-up record starts afresh.
    virtual void InitSetupRecord(int32_t) {}
    // No level is chosen.
    virtual void ClearLevel() {}
};

SessionSetupLink& SetupLink();
void SetSetupLink(SessionSetupLink* link); // null puts the do-nothing link back
