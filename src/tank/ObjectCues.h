#pragma once
#include "objects/LocalCues.h"

// The HUD's message list and the force-feedback stick, as the objects' cues on this machine.
class ObjectCues : public LocalCues {
public:
    void PostHudMessage(const char* text, int32_t kind) override;
    bool IsStickBound() override;
    void JoltStick(int32_t force, int32_t direction, int32_t milliseconds) override;
};

// Puts the HUD and the stick in as the objects' cues; the game does so as it comes up.
void InstallObjectCues();
