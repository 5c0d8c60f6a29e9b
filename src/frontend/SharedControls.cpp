#include "frontend/SharedControls.h"

// Stand-in: built with the front end's screens.
void BuildSharedControls() {}
// Stand-in: built with the front end's screens.
void DestroySharedControls() {}
