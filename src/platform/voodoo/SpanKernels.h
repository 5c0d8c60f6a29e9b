#pragma once
// Chooses the pixel loop for the current state. Loops are specialised for the texture formats and
// combine settings the game draws with most; everything else goes through the general loop, which
// computes the same pixels more slowly.

#include "platform/voodoo/RasterState.h"

namespace plat {

// forceGeneral picks the general loop whatever the state (tests compare it with the fast ones).
PixelLoops SelectLoops(const RasterState& st, bool forceGeneral);

} // namespace plat
