#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"

class Picture;
class ScreenElement;

// What every pause screen is made of: the layout it reads from the display, its background centred on
// the screen, its buttons placed from the background's corner and its widgets drawn clipped.

// 320 x 200 (true) or 640 x 480.
bool PauseLowLayout();
// Offsets from the background's left and top in each layout.
struct PausePlace {
    int32_t low[2], high[2];
};
// A screen's background, centred, and its left and top.
Picture* CentrePauseBackground(const char* path, int32_t depth, int32_t* left, int32_t* top);
void PlacePauseElement(ScreenElement* element, int32_t left, int32_t top, const PausePlace& at,
                       int32_t depth);
// A menu button from "<folder><base>off.bmp", "roll.bmp" and "on.bmp", with the OK click sound.
BitmapButton* MakePauseButton(int32_t id, const char* folder, const char* base, int32_t left, int32_t top,
                              const PausePlace& at, ButtonCallback up, int32_t depth);
// An element's draw clipped to the screen of the layout; one wholly outside is skipped.
void DrawPauseElement(ScreenElement* element);
// A settings screen's way back: it goes, the options screen is built and takes the input again.
void ReturnToPauseOptions(void (*screen)(int32_t));
