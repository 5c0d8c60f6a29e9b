#pragma once
#include <cstdint>

namespace plat {
class Voodoo3D;
}

// The 3D card's start and end for the whole program.
int32_t InitGlide();     // 1, or 0 when no 3D board answers
int32_t ShutdownGlide(); // 1
// A mission's 640 x 480 window with the state that stays set for its whole life: the fog table and
// colour, bilinear filtering, the level-of-detail bias, the first compression table, the magenta
// chroma key and the alpha test's reference 255. 0 when the window cannot open.
int32_t OpenGlideWindow();
int32_t CloseGlideWindow(); // 1
// The card's part of a mission start: the window (its result is not tested), the mission palette
// (gTexturePalette) in texture memory and the sky's picture. 0 at once when the sky does not load:
// the mission is then given up.
int32_t OpenMissionGlide();

constexpr uint32_t kFogColour = 0xAF9471; // in the card's colour format: red 0x71, green 0x94, blue 0xAF
constexpr uint32_t kChromaKey = 0xFF00FF; // texels of this colour are not drawn

// The one 3D card of the process. It exists (closed) before InitGlide and after ShutdownGlide;
// whoever draws checks IsOpen or lets the card's own checks refuse.
plat::Voodoo3D& GameCard();
