#pragma once
#include <cstdint>

class BitmapButton;

// The menu buttons whose click does more than change the shell's state. Each returns 1.
int32_t OnMainMenuSingle(BitmapButton* button, int32_t event, int32_t param);
// Refuses with the not-available sound; the menu stays as it is.
int32_t OnNotAvailableButton(BitmapButton* button, int32_t event, int32_t param);
// The training menu: lessons 1 to 3 go to their video, 0 starts the demonstration mission.
int32_t OnTrainingButton(BitmapButton* button, int32_t event, int32_t lesson);
int32_t OnQuickStartCustomize(BitmapButton* button, int32_t event, int32_t param);
int32_t OnCustomizeOk(BitmapButton* button, int32_t event, int32_t param);
int32_t OnCustomizeCancel(BitmapButton* button, int32_t event, int32_t param);
// The not-available sound, for code that refuses something (the Wraith, the citadel upgrades).
void PlayNotAvailableSound();

extern int32_t gCustomizeConfirmed; // the customize screen was left with OK
extern int32_t gStartingFunds;      // the level's starting funds for purchases
extern int32_t gFunds;              // what is left of them
// Spends the remaining funds on the stored purchase list and shows the result.
int32_t OnCustomizeAutobuy(BitmapButton* button, int32_t event, int32_t param);
