#include "frontend/Hints.h"

// Stand-in: built with the front end's hints list.
void FreeHints() {}
