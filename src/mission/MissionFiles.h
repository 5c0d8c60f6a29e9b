#pragma once
#include <cstdint>
#include <cstdio>

// Stand-in: built with the level and grid files. What a mission start reads of them.
constexpr int32_t kLevelNameBytes = 64;
extern char gSlkFileName[kLevelNameBytes];
extern char gScriptFileName[kLevelNameBytes];
extern char gMapTextName[kLevelNameBytes];
extern char gPalettePath[kLevelNameBytes]; // "grids\\palettes\\<name>", empty when the level names none
extern int32_t gUseClanAi;
extern int32_t gUseRabble;
extern int32_t gRandomPlacement;
extern int32_t gTrainingSounds;

void ResetLflSettings();
int32_t ParseLflFile(const char* path);
void ApplyLflOverrides();
void ClearLflOverrides();
int32_t LoadSlkFile(const char* name);
int32_t CountSlkSlots(const char* name);
void GroupUnitBuildings();

// What a saved game holds of the mission's start.
int32_t ReadSavedLevelName(FILE* file, char* name, int32_t capacity);
int32_t ReadSavedLevelSettings(FILE* file);
int32_t ReadGameState(FILE* file);
int32_t ReadSavedTick(FILE* file);
