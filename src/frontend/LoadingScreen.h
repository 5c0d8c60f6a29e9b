#pragma once
#include <cstdint>

// The progress screen a mission start shows while it builds the mission: the loading picture with
// a bar that grows a step for each stage. It draws straight to the screen, as no frame loop runs
// meanwhile.
void ShowLoadingScreen(int32_t steps);
// The stage's two texts are taken and not shown.
void StepLoadingScreen(const char* heading, const char* caption);
void HideLoadingScreen();

constexpr int32_t kLoadingBarX = 228, kLoadingBarY = 388;
// The bar's width after `done` of `steps` steps, for a bar picture `barWidth` wide.
int32_t LoadingBarWidth(int32_t done, int32_t steps, int32_t barWidth);
