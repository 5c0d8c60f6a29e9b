#include "tank/Hud.h"

#include "sides/HumanPlayer.h"

// Stand-in: built with the force-feedback stick. StartStickFireEffect and StopStickFireEffect: no stick
// of this platform has the periodic effect, so nothing shakes.
void StartStickFireEffect(int32_t) {}
void StopStickFireEffect() {}
