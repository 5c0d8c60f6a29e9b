#include "objects/GroundMine.h"

#include "world/BasicObject.h"

void DeployGroundMine(BasicObject* mine, int32_t id, const float* position, WeaponSpec*, int32_t) {
    if (mine) mine->Place(id, position, 0, 0, 0);
}
