#pragma once
#include <cstdint>

class BitmapButton;
class RadioButton;
class Slider;
class TechButton;
class TextListBox;

// The pause menu's settings screens, opened from its options screen and going back to it: graphics
// (screen 8), volume (9) and CD music (10). Steps as every pause screen: 0 build, 1 activate,
// 2 deactivate, 3 draw, 4 destroy (safe when not built). A change takes effect at once.
void ShowPauseGraphicsScreen(int32_t step);
void ShowPauseVolumeScreen(int32_t step);
void ShowPauseCdScreen(int32_t step);

// The graphics strip's items for the game in hand (fewer in a network game); the last two
// arguments are not read.
int32_t FillPauseGraphicsList(TextListBox* strip, int32_t unused0, int32_t unused1);
// Every graphics item's change: the game takes the item's new value.
int32_t OnPauseGraphicsChanged(TechButton* item, int32_t unused0, const void* unused1);
// The graphics screen's reset button (the earlier build's): the display options back to their
// defaults, the strip showing them.
int32_t OnPauseGraphicsReset(BitmapButton* button, int32_t event, int32_t param);

// The built widgets, null while not built (the tests press them).
TextListBox* PauseGraphicsStrip();
BitmapButton* PauseGraphicsButton(int32_t index); // left arrow, right arrow, ok, reset
Slider* PauseVolumeSlider(int32_t index);         // effects, CD
BitmapButton* PauseVolumeBack();
RadioButton* PauseCdMode(int32_t index);    // in order, random, repeat
BitmapButton* PauseCdButton(int32_t index); // back, up arrow, down arrow
