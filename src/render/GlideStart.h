#pragma once
#include <cstdint>

namespace plat {
class Voodoo3D;
}

// The 3D card's start and end for the whole program.
int32_t InitGlide();     // 1, or 0 when no 3D board answers
int32_t ShutdownGlide(); // 1

// The one 3D card of the process. It exists (closed) before InitGlide and after ShutdownGlide;
// whoever draws checks IsOpen or lets the card's own checks refuse.
plat::Voodoo3D& GameCard();
