#pragma once
#include <cstdint>

// The customize screen (state 11): the purchase panel sliding in over the dimmed quick-start screen.
void EnterCustomize(int32_t previous);
// One step of its slide in (kind 2) or out (kind 3).
void StepCustomize(int32_t kind);
void LeaveCustomize();

// The network customize screen (state 22): the same panel over the network set-up screen, whose
// controls take no clicks while it stands; the set-up's messages go on once it has slid in. Left for
// the set-up screen it gives the controls back, for the mission it deletes them, and for anything
// else it also closes the session.
void EnterNetworkCustomize();
void StepNetworkCustomize(int32_t kind);
void LeaveNetworkCustomize(int32_t next);

// The panel and its controls, placed relative to its top-left corner.
void MoveCustomizePanel(int32_t x, int32_t y, int32_t depth);
void ShowCustomizePanel();
void HideCustomizePanel();
void ActivateCustomizeControls();
void DeactivateCustomizeControls();
// The Wraith tab pressed, the others released, and the item list filled from its start.
void ResetCustomizeTabs();

// While the panel slides: its band and the gear drawn straight to the screen. 1 when it drew.
int32_t RedrawCustomizePanel();
// 1 when the customize screen has redrawn itself this pass (the window then copies nothing).
int32_t RefreshCustomizeScreen();
