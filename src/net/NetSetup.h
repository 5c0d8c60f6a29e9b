#pragma once

// The sides of a game on this machine alone, and the end of a network game's session.
void NetSetupLocal();    // side 0 is the local player, present under the player's name
void NetTeardownLocal(); // the local side's identity cleared again
void NetCloseSession();
