#include "render/AngleTables.h"

// The tables come with the angle routines that read them.
void InitAngleTables() {}
