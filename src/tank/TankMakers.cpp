#include "tank/TankMakers.h"

#include "render/ModelArt.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"
#include "world/ObjectMakers.h"

namespace {

// The Wraith: its body, turret and gun with their spheres and pivots; it casts a box shadow.
BasicObject* MakeWraith(const PrototypeParts& p, ObjectBank::CopyConstructor* copy) {
    const TurretModelSet& set = *p.turret;
    p.model->m_drawFlags |= kDrawBoxShadow;
    *copy = CopyWraith;
    return new Wraith(set.extents, set.radius, p.spheres, p.sphereCount, p.model, set.baseSpheres,
                      set.turretSpheres, set.turretPivot, set.gunPivot, set.hinge);
}

const ObjectMaker kMakers[] = {
    {kKindWraith, MakeWraith},
};

} // namespace

void InstallTankMakers() {
    AddObjectMakers(kMakers, nullptr);
}
