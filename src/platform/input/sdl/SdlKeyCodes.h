#pragma once
#include <cstdint>

namespace plat::sdl {

// DirectInput keyboard offsets (scan codes; the extended block is code + 0x80) of an SDL scan
// code; 0 for a key the game's keyboard has no code for. The key map file stores these values.
uint8_t DikOfScancode(int32_t sdlScancode);

} // namespace plat::sdl
