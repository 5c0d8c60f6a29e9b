#include "mission/MissionFiles.h"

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
