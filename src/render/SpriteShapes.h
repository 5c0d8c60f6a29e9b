#pragma once

// The flame drawable's tables: eight unit directions 45 degrees apart in the x-y plane, starting at
// (0, 1, 0) and turning positively; and an 8 x 8 grid of texel offsets, (12.5 k + 0.5, 7.875 r + 0.5)
// for row r and column k.
extern float gFlameDirections[8][3];
extern float gFlameGrid[8][8][2];

// Fills the flame tables; once, after the sine table exists.
void InitSpriteShapeTables();
