#include "objects/WeaponSpec.h"

ObjectPool gWeaponSpecPool{[](int32_t) -> PoolItem* { return new WeaponSpec(); }};
