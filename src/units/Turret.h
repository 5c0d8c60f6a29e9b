#pragma once
#include <cstdint>

#include "objects/TowerBuilding.h"
#include "units/AITank.h"
#include "units/CameraMount.h"

class Player;

// A fixed gun emplacement (kind 34, the medium turret): an AI tank whose hull never moves. It stands on
// the lowest ground under its base or on a citadel hard point, turns its turret and barrel, and fires
// with the tank's aiming. MOVE orders end at once; an IN_ROUTE order sinks it into the ground. The
// citadel turret's camera rides on its head and gun.
class Turret : public AITank, public CameraMount, public TowerLink {
public:
    static constexpr float kSinkStep = 20.0f;
    // A sunk turret's centre stands this share of its collision centre offset's height above the ground.
    static constexpr float kSunkShare = 0.45f;

    Turret(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
           int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
           const float* barrelPivot, const float* barrelOffset);
    explicit Turret(const Turret* prototype);

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    // y becomes the lowest ground under the four base corners, turned by the yaw, plus the half height.
    void FitToTerrain(float* position, int32_t yaw) override;
    // The aim point: the turret pivot in the world, from the simulated pose.
    void GetPosition(float* out, const float* viewer) override;
    void UpdateOrientation() override;
    void Think() override;
    void OnShotAt(BasicObject* shooter, int32_t damage) override;
    void Move() override;
    void Announce(int32_t) override {}
    void Remove() override;
    void Die(BasicObject* killer) override;
    void CreateWeapons(Player* side) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    int32_t DefaultWeightA() override { return 55; }
    int32_t DefaultRetaliateWeight() override { return 100; }
    int32_t DefaultKeepOrderWeight() override { return 10; }

    // The camera mount of a manned turret: the drawn turret and barrel.
    const Matrix34* HeadMatrix() const override { return ModelHeadMatrix(m_art); }
    const Matrix34* GunMatrix() const override { return ModelGunMatrix(m_art); }
    int16_t GunPitch() const override { return m_drawnBarrelPitch; }
    int16_t HeadHeading() const override { return m_drawnTurretRelativeYaw; }
    void ResetGunRecoil() override { m_recoil = 0.0f; }

protected:
    // What the members' own weapons are: the side's spec entry, the firing sound, whether the model
    // gives one muzzle for both barrels, and the burst.
    struct GunSetup {
        int32_t specEntry;
        int16_t sound;
        bool singleMuzzle;
        int32_t alternate;
        int32_t burstSize;
        int32_t burstGap;
        int32_t ownerFlag;
    };
    void MountGun(Player* side, const GunSetup& setup);
    // The light, heavy and SAM turrets' think: drop links whose id changed (also to 0), then aim and
    // fire; they neither count the ticks since shot at nor look at the order.
    void ThinkAndFireOnly();
    // A sinking turret (IN_ROUTE): 1 while it still sinks this tick.
    bool Sink();
};
