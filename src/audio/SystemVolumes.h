#pragma once
#include <cstdint>

// The machine's CD and wave-out volumes (0 to 65535): saved when the game starts, set from the
// settings, and put back when it ends. Without a CD line the CD volume reads 0 and is not set.
// 1 when a CD line was found.
int32_t InitCdAndWaveVolumes();
void RestoreCdAndWaveVolumes();
int32_t GetWaveVolume();
void SetWaveVolume(int32_t volume);
int32_t GetAuxVolume();
void SetAuxVolume(int32_t volume);
