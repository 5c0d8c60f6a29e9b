#pragma once
#include <cstdint>

// The roll and pitch (2048ths of a turn) that lay a body heading along the yaw on ground whose unit
// normal is n, read from the shared arcsine tables. The convoy truck and the mole mine both sit on
// the ground this way.
void GroundTiltAngles(const float* n, int32_t yaw, int32_t* roll, int32_t* pitch);

// An arcsine argument kept to [-1, 1]: on steep slopes rounding carries it a little past either end,
// and a division by a vanishing cosine gives no number at all, which reads as level (0).
float ClampArcSinArgument(float v);
