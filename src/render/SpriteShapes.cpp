#include "render/SpriteShapes.h"

// Stand-in: built with the camera-facing sprites.
void InitSpriteShapeTables() {}
