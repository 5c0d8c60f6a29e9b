#pragma once
#include <cstdint>

class BasicObject;

// Yaw (0..2047) and pitch (negative looks up) from the object to the point; a unit flagged
// kFlagAimFromOffset aims from its height offset above its position.
void AimAnglesAt(int32_t* yaw, int32_t* pitch, const float* point, const BasicObject* object);
