#pragma once

// One tick of the world: the visibility grid, the scripts every 32 ticks, every side highest
// first, the upgrade pool, the checksum every 128 ticks of a network game; then the tick counts on.
void SimulateTick();
