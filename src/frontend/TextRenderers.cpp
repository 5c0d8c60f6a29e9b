#include "frontend/TextRenderers.h"

// Stand-in: built with the front end's screens.
void FreeTextRenderers() {}
