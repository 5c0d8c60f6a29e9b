#pragma once

// The first screen until the front end's screens take over: the loading picture from the pack
// with the game's name in the window's fonts. Nothing shows when the pack has no picture.
void ShowStartPicture();
void HideStartPicture();
