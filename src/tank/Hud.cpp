#include "tank/Hud.h"

// Stand-in: built with the force-feedback stick. UpdateForceStick and UpdateStickEffects.
void UpdateForceStick() {}
void UpdateStickEffects() {}
// Stand-in: built with the force-feedback stick. StartStickFireEffect and StopStickFireEffect: no stick
// of this platform has the periodic effect, so nothing shakes.
void StartStickFireEffect(int32_t) {}
void StopStickFireEffect() {}
