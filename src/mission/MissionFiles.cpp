#include "mission/MissionFiles.h"

// Stand-in: built with the level and grid files.
char gSlkFileName[kLevelNameBytes] = "";
char gScriptFileName[kLevelNameBytes] = "";
char gMapTextName[kLevelNameBytes] = "";
char gPalettePath[kLevelNameBytes] = "";
int32_t gUseClanAi = 0;
int32_t gUseRabble = 0;
int32_t gRandomPlacement = 0;
int32_t gTrainingSounds = 0;

// Stand-in: built with the level and grid files.
void ResetLflSettings() {}
// Stand-in: built with the level and grid files.
int32_t ParseLflFile(const char*) {
    return 1;
}
// Stand-in: built with the level and grid files.
void ApplyLflOverrides() {}
// Stand-in: built with the level and grid files.
void ClearLflOverrides() {}
// Stand-in: built with the level and grid files.
int32_t LoadSlkFile(const char*) {
    return 1;
}
// Stand-in: built with the level and grid files.
int32_t CountSlkSlots(const char*) {
    return 1;
}
// Stand-in: built with the unit buildings.
void GroupUnitBuildings() {}
// Stand-in: built with the saved games.
int32_t ReadSavedLevelName(FILE*, char* name, int32_t capacity) {
    if (capacity > 0) name[0] = 0;
    return 0;
}
// Stand-in: built with the saved games.
int32_t ReadSavedLevelSettings(FILE*) {
    return 0;
}
// Stand-in: built with the saved games.
int32_t ReadGameState(FILE*) {
    return 0;
}
// Stand-in: built with the saved games.
int32_t ReadSavedTick(FILE*) {
    return 0;
}
