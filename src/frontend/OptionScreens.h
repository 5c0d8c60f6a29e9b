#pragma once
#include <cstdint>

class TextListBox;

// The graphics options (state 6): a panel of seven option spinners sliding in over the dimmed
// options menu. Leaving applies the options, by OK or cancel alike.
void EnterGraphicsOptions();
void StepGraphicsOptions(int32_t kind);
void LeaveGraphicsOptions();
void MoveGraphicsPanel(int32_t x, int32_t y, int32_t depth);
void ShowGraphicsPanel();
void HideGraphicsPanel();
void ActivateGraphicsControls();
void DeactivateGraphicsControls();
// The panel's list while the state is shown, else null.
TextListBox* GraphicsOptionsList();

// The sound and CD options (state 7): the shared sound panel sliding in the same way.
void EnterSoundOptions();
void StepSoundOptions(int32_t kind);
void LeaveSoundOptions();
void MoveSoundPanel(int32_t x, int32_t y, int32_t depth);
void ShowSoundPanel();
void HideSoundPanel();
void ActivateSoundControls();
void DeactivateSoundControls();
