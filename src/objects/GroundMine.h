#pragma once
#include <cstdint>

class BasicObject;
class WeaponSpec;

// Arms a ground mine (kind 9) where it lies: its id, its place, its weapon and the kind that laid it.
// Stand-in: built with the ground mines. The mine is placed where it is laid and does nothing more.
void DeployGroundMine(BasicObject* mine, int32_t id, const float* position, WeaponSpec* spec,
                      int32_t ownerKind);
