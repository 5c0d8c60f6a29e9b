#include "frame/HiddenScreen.h"

// Stand-in: built with the hidden screen. Its gate never opens.
void StartHiddenScreen() {}
