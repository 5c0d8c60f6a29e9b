#pragma once
#include "sides/LocalScreenPort.h"

// The game's own screen and sound for the local player's side: the game modes, the tower camera,
// the sounds of its side commands, the centred message box and the speech queue.
class LocalPlayerScreen : public LocalScreenPort {
public:
    void LocalEffect(int32_t effect, BasicObject* object) override;
    void LocalText(const char* text) override;
    void FollowWithTargetCamera(BasicObject* object) override;
    void ShowCenterText(int32_t milliseconds, const char* text) override;
    void PlaySound(int32_t row) override;
    void UpdateSpeech() override;
    BasicObject* SightedObject(int32_t* recordedId) override;
    void ReportUpgradeResult(int32_t status, int32_t type) override;
};

// Puts the game's screen in as the local player's port; the game does so as it comes up.
void InstallLocalPlayerScreen();
