#include "net/NetSetup.h"

#include "frame/Settings.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

// Stand-in: built with the network games. Only the single-machine game: side 0 plays here.
void NetSetupLocal() {
    auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
    gLocalPlayer = local;
    if (local) local->SetIdentity(0, gPlayerName, gPlayerName);
}

// Stand-in: built with the network games.
void NetTeardownLocal() {
    for (int32_t side = 0; side < 4; ++side)
        if (auto* human = static_cast<HumanPlayer*>(gPlayerTable[side])) human->ClearIdentity();
}

// Stand-in: built with the network games.
void NetCloseSession() {}
