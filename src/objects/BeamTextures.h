#pragma once

struct TextureImage;

// The pictures of the flame and spline beams, loaded once by name from the bitmaps folder and shared
// by every art that draws them. A picture that cannot be loaded ends the game (kExitNoBeamTexture):
// a beam without its picture cannot be drawn at all.
const TextureImage* LoadBeamTexture(const char* name);
// Lets go of the list (the card's textures go with the renderer's own release).
void FreeBeamTextures();
