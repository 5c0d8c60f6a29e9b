/*
 * Holds the one shared flag, zero until some code sets it.
 */
#include "mission/DisplayFlags.h"

int32_t gGlideDrawing = 0;
