#pragma once
#include <cstdint>

class BasicObject;

// Yaw (0..2047) and pitch (negative looks up) from the object to the point; an object flagged
// kFlagAimHeight aims from its height offset (its collision centre offset's y) above its position.
void AimAnglesAt(int32_t* yaw, int32_t* pitch, const float* point, const BasicObject* object);
