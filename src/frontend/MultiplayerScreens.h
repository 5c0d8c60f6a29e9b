#pragma once
#include <cstdint>

class Picture;

// The host's level drop-down on the set-up screen: a level item's click closes it on the item
// (ListButton.h's close message).
constexpr int32_t kSetupLevelDropDown = 522;

// The three screens that prepare a network game: the connection screen (player name, provider,
// create or join), the available games (the sessions found) and the set-up screen (level, the four
// player slots with ready buttons and message lines, the host's punt dialog, customize and launch).
void EnterConnectionScreen();
void LeaveConnectionScreen(int32_t next);
void EnterAvailableGames();
void LeaveAvailableGames();
void EnterSetupScreen(int32_t previous);
void LeaveSetupScreen(int32_t next);

// The set-up's messages, pumped every frame with the screen following them: the set-up screen runs
// them, and the network customize screen while its panel stands still.
void StartSetupTicks();
void StopSetupTicks();
// Under the network customize panel the set-up screen's controls take no clicks: the level list is
// deactivated, the buttons and the slot rows hidden as well. Restoring shows and activates them as
// the set-up screen built them.
void SuspendSetupControls();
void RestoreSetupControls();
// The set-up screen's background; null while the screen is not built.
Picture* SetupBackground();
// The text a slot row's message line shows; null while the screen is not built.
const char* SetupLineText(int32_t slot);

// Redraws the set-up screen from the session data; whole: every row, and the customize list refills.
void RefreshSetupScreen(int32_t whole);
// Deletes every control of the set-up screen.
void ClosePlayerSetupScreen();
