#pragma once

// Fills the sprite shape tables; once, after the angle tables exist.
void InitSpriteShapeTables();
