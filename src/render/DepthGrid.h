#pragma once

// How far below the liquid surface the ground lies at a point: 0 on dry ground, down to -120 in deep
// water or lava.
float GetGroundDepth(float x, float z);
