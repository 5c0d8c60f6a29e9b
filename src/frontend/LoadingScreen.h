#pragma once
#include <cstdint>

// The progress screen a mission start shows while it builds the mission.
void ShowLoadingScreen(int32_t steps);
void StepLoadingScreen(const char* heading, const char* caption);
void HideLoadingScreen();
