#include "frontend/LoadingScreen.h"

// Stand-in: built with the front end's screens.
void ShowLoadingScreen(int32_t) {}
// Stand-in: built with the front end's screens.
void StepLoadingScreen(const char*, const char*) {}
// Stand-in: built with the front end's screens.
void HideLoadingScreen() {}
