#pragma once
#include <cstdint>
#include <cstdio>

// What a saved game holds of a mission's start.
int32_t ReadSavedLevelName(FILE* file, char* name, int32_t capacity);
int32_t ReadSavedLevelSettings(FILE* file);
int32_t ReadGameState(FILE* file);
int32_t ReadSavedTick(FILE* file);
