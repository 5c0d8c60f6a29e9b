#include "world/WaveTables.h"

// Stand-in: built with the surface wave tables.
void InitWaveTables() {}
