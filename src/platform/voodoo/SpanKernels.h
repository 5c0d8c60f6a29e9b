#pragma once
// Chooses the pixel loop for the current state. Loops are specialised for the texture formats and
// combine settings the game draws with most; everything else goes through the general loop, which
// computes the same pixels more slowly.

#include "platform/voodoo/RasterState.h"

namespace plat {

// True when the processor (and the system) can run AVX2 code.
bool ProcessorHasAvx2();

// True when the state's loop writes the palette's finished pixels straight from the texels: such
// loops read RasterState::direct565Key, which the caller then sets.
bool DirectTexels(const RasterState& st, bool forceGeneral);

// forceGeneral picks the general loop whatever the state (tests compare it with the fast ones). The
// AVX2 path falls back to the baseline where the processor lacks it.
PixelLoops SelectLoops(const RasterState& st, bool forceGeneral, KernelPath path);

} // namespace plat
