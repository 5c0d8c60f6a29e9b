#include "frontend/Hints.h"

void FreeHints() {}
