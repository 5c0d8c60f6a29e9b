#pragma once
#include <cstdint>

// The picture shown while the program starts, until the game window takes over.
void ShowLoadingWindow();
void DestroyLoadingWindow();
// 1 from a successful show until it is destroyed.
int32_t LoadingWindowShown();
