#include "world/WaveTables.h"

void InitWaveTables() {}
