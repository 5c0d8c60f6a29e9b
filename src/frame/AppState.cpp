/*
 * Defines the shared run flags, all zero at the start.
 */
#include "frame/AppState.h"

int32_t gAppActive = 0;
int32_t gQuitRequested = 0;
int32_t gGamePhase = 0;
int32_t gLayoutResetting = 0;
int32_t gPaused = 0;
int32_t gFrameDrawn = 0;
