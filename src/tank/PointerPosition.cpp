/*
 * Holds the pointer position shared by the input code, starting at 0, 0.
 */
#include "tank/PointerPosition.h"

int32_t gPointerX = 0, gPointerY = 0;
