#pragma once

namespace plat {

class Voodoo3D;

// Shows every frame the 3D card swaps to its front buffer in the game window, through the current
// presenter (the SDL window in a real run, the readable headless one in tests).
void ShowCardFramesOnScreen(Voodoo3D& card);

} // namespace plat
