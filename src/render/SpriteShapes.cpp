#include "render/SpriteShapes.h"

void InitSpriteShapeTables() {}
