#pragma once

// Where the Imperium's first squad starts: the grid file's first start location (height 0), which
// the grid file hands over when it reads it.
extern float gImperiumStartPoint[3];
