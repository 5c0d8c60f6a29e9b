#pragma once
#include <cstdint>

class BitmapButton;
class Picture;
class StatPicture;

// The debriefing (state 19): after a training lesson its end text; after any other mission one
// statistics box per side present, switchable between kills and losses, and on quick-start and
// campaign missions a banner with the outcome. A click or a key goes on to the return state.
void EnterDebriefing();
void LeaveDebriefing();

// Rebuilds the side boxes for a view (1 kills, 0 losses; -1 keeps the view).
void ShowDebriefBoxes(int32_t mode);
int32_t OnDebriefKillsLosses(BitmapButton* button, int32_t event, int32_t param);

constexpr int32_t kDebriefBoxSlots = 6;
constexpr int32_t kDebriefBoxesMax = 5;
constexpr int32_t kDebriefBoxX = 105, kDebriefFirstBoxY = 184;
// The distance between boxes for n sides: the band of 236 pixels shared, at most 75.
int32_t DebriefBoxStep(int32_t sides);
// The box of the n-th side shown, or null.
StatPicture* DebriefBox(int32_t n);
// The outcome banner, or null when the debriefing shows none.
Picture* DebriefBanner();
