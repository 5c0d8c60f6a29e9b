#pragma once
#include "sides/SideSessionLink.h"

// The network session's part in a human side's quit.
class SideSessionService : public SideSessionLink {
public:
    void DestroySidePlayer(int32_t side) override;
    void GoOnAlone() override;
};

// Puts the session's part in as the sides' link; the game does so as it comes up.
void InstallSideSessionLink();
