#pragma once
#include <cstdint>

// The key map (scan code to action), its reverse and its display texts.
int32_t LoadKeyMap(); // 1, or 0 when "fonts\\keymap.cfg" is missing or short
void SetDefaultKeyMap();
void InvertKeyMap();
void RefreshKeyMapTexts(int32_t first, int32_t count);
