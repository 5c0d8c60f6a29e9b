#pragma once

// The end of this machine's place in a network game.

// The mission's end: the last messages are given up to two seconds to be acknowledged, then the
// session is deleted, which closes the machine's session.
void EndNetSession();

// Every other road out of the program (the window's close, Alt+F4, a failure, a termination signal)
// tells the other machines at once, as leaving by the pause menu does, instead of leaving them to wait
// out the silence after which a player is dropped: in a mission the local side's quit goes out and is
// given the end's time to be acknowledged, and the session closes. An at-exit handler.
void LeaveNetworkGameAtExit();
