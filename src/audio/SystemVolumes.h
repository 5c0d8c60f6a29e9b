#pragma once
#include <cstdint>

// The machine's CD and wave-out volumes: saved when the game starts, set from the settings, and put
// back when it ends.
void InitCdAndWaveVolumes();
void RestoreCdAndWaveVolumes();
void SetAuxVolume(int32_t volume);
void SetWaveVolume(int32_t volume);
