#pragma once
#include <cstdint>

#include "units/Turret.h"

// The light turret (kind 37): two muzzles, the tank's aiming error.
class LightTurret : public Turret {
public:
    LightTurret(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
                const float* barrelPivot, const float* barrelOffset);
    explicit LightTurret(const LightTurret* prototype);
    void Think() override { ThinkAndFireOnly(); }
    void CreateWeapons(Player* side) override;
};

// The heavy turret (kind 40): one muzzle for both barrels, aims without error, and cannot hit air
// targets.
class HeavyTurret : public Turret {
public:
    HeavyTurret(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
                const float* barrelPivot, const float* barrelOffset);
    explicit HeavyTurret(const HeavyTurret* prototype);
    void Think() override { ThinkAndFireOnly(); }
    void CreateWeapons(Player* side) override;
};

// The SAM site (kind 36): bursts of three missiles at airborne targets only, reaching further than the
// other turrets, with its barrel barely lowered below the level.
class SamSite : public Turret {
public:
    static constexpr int16_t kSamBarrelMaxPitch = 28;

    SamSite(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
            int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
            const float* barrelPivot, const float* barrelOffset);
    explicit SamSite(const SamSite* prototype);
    void Think() override { ThinkAndFireOnly(); }
    void CreateWeapons(Player* side) override;
    void Engage(BasicObject* target) override;
    uint32_t TargetFlagMask() override;
    int16_t BarrelMaxPitch() override { return kSamBarrelMaxPitch; }
    int32_t DefaultWeightA() override { return 90; }
    int32_t DefaultRange() override { return 14000; }
};
