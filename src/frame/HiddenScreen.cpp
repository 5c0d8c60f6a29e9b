#include "frame/HiddenScreen.h"

// Placeholder until the hidden screen is in: its gate never opens.
void StartHiddenScreen() {}
