#pragma once
#include <cstdint>

#include "units/AI.h"

class GunMount;
class ModelArt;
class Player;

// The computer-driven tank (kind 33): a hull that drives over the terrain and tilts to it, a turret
// that turns on the hull and a barrel that tilts in the turret, with a main gun and a secondary weapon.
// Each tick it thinks (AI::Think, then AimAndFire) and moves (two steps in state 0, the hull's turn,
// the turret's turn). The turret family builds on it.
class AITank : public AI {
public:
    static constexpr int16_t kBarrelMinPitch = -512;
    static constexpr int16_t kBarrelMaxPitch = 256;

    // The prototype: the AI's, with the spheres counted per part (hull, turret, barrel), then where the
    // turret and the barrel turn and the barrel's axis offset.
    AITank(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
           int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
           const float* barrelPivot, const float* barrelOffset);
    explicit AITank(const AITank* prototype);
    ~AITank() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Remove() override;
    void Die(BasicObject* killer) override;
    void Announce(int32_t event) override;
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;
    // The hull's matrix, and the parts' matrices from the turret's relative yaw and the barrel's pitch.
    void UpdateOrientation() override;
    // The collision spheres placed by the hull's and the parts' matrices as they stand.
    void UpdateCollisionShape() override;
    void UpdateModelMatrix() override;
    void UpdateModelSpheres() override;
    void Draw() override;

    void Think() override;
    void Move() override;
    void BeginOrder() override;
    void SetGoal(float x, float z) override;
    void StepTowardGoal() override;
    void StepEmerging() override;
    void AfterStep() override;
    // A tank is put back whatever its order, rising out of its pad too; only a pilot drives it on.
    bool KeepsCollidingMove() override { return (m_status & kUnitPiloted) != 0; }
    void OnMoveTakenBack() override;
    void Engage(BasicObject* target) override;
    int32_t AttackIfHostile(uint8_t priority, BasicObject* object) override;
    int32_t AttackById(uint8_t priority, int32_t id) override;
    void ThinkGuardActive() override;
    void think_attack() override;
    void think_attack_range() override;
    void ThinkHide() override;
    void ThinkOrder11() override;
    int32_t DefaultWeightA() override { return 35; }
    int32_t DefaultRetaliateWeight() override { return 100; }
    int32_t DefaultCloseAttackPercent() override { return 60; }
    int32_t DefaultKeepOrderWeight() override { return 50; }

    int32_t WorldTurretHeading() const override { return m_turretYaw; }

    virtual void AimAndFire();
    virtual void TurnTurretStep();
    virtual void TurnHullStep();
    virtual int16_t BarrelMinPitch() { return kBarrelMinPitch; }
    virtual int16_t BarrelMaxPitch() { return kBarrelMaxPitch; }
    virtual int32_t TurretTurnRate();
    virtual int32_t BarrelTurnRate();
    virtual void IdleSweep();
    virtual void AimTurret(int32_t yaw, int32_t pitch);
    virtual void SetTurretMotion(float turret, float barrel);
    virtual void SnapTurret(int32_t yaw, int32_t pitch);
    virtual void UpdateTurretRelativeYaw();
    virtual int32_t FireBlocked() { return 0; }
    virtual void ResetTurret();
    virtual void CreateWeapons(Player* side);

    float Distance2DTo(const BasicObject* other) const;
    // The barrel's world transform: hull x turret x barrel.
    void BarrelWorldMatrix(Matrix34* out) const;

    int32_t m_liftSound = -1;
    int16_t m_turretYaw = 0;
    int16_t m_barrelPitch = 0;
    int16_t m_turretRelativeYaw = 0;
    Matrix34 m_barrelMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Matrix34 m_turretMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    ModelArt* m_barrelNode = nullptr;
    ModelArt* m_turretNode = nullptr;
    int16_t m_drawnBarrelPitch = 0;
    int16_t m_drawnTurretRelativeYaw = 0;
    float m_barrelPivot[3] = {0, 0, 0};
    float m_turretPivot[3] = {0, 0, 0};
    float m_barrelOffset[3] = {0, 0, 0};
    int16_t m_firstTurretSphere = 0;
    int16_t m_firstBarrelSphere = 0;
    int32_t m_lastShotTick = 0;
    float m_recoil = 0.0f;
    int32_t m_turretEnabled = 1;
    float m_barrelMotion = 0.0f;
    float m_turretMotion = 0.0f;
    int32_t m_halfRate = 0;
    BasicObject* m_leadTarget = nullptr;
    float m_leadPosition[3] = {0, 0, 0};
    int32_t m_leadTick = 0;
    int16_t m_aimYawError = 0;
    int16_t m_aimPitchError = 0;
    int16_t m_errorAmplitudes[4] = {68, 68, 34, 12}; // far yaw, far pitch, near yaw, near pitch
    GunMount* m_mainMount = nullptr;
    GunMount* m_secondaryMount = nullptr;
    int16_t m_heading = 0;
    float m_footprint[4][3] = {};

protected:
    // The turret's matrix on the hull and the barrel's on the turret, from their angles.
    void BuildPartMatrices();
    // Pitch and roll that fit the terrain under the footprint.
    void TerrainTilt(int32_t* pitch, int32_t* roll) const;
    // The death's first steps: the kill credited, the explosion, the sounds and the debris.
    void DieInFlames(BasicObject* killer);
    // The fragments of the model level's wreck, raised by the lift.
    void SpawnWreck(float lift);
    // Throws the turret or the barrel off as a wreck piece at its world matrix's place with the angles
    // (yaw, pitch, roll): six draws for the turret, five for the barrel. A mole mine's kill lifts it.
    void ThrowPart(const ModelArt* node, const Matrix34& world, const int32_t* angles, int16_t firstSphere,
                   int16_t sphereCount, bool spins, bool moleLift);
    void MarkCrater();
    // The path search of the attack think: the way-points as transient MOVE_TO orders.
    void FollowPathToTarget(BasicObject* target);
    void DeleteMounts();

private:
    // The parts' pose at the start of a move, put back with the hull's when the move is taken back.
    struct PartPose {
        Matrix34 turret, barrel;
        int16_t drawnTurretRelativeYaw = 0, drawnBarrelPitch = 0;
    };
    PartPose m_poseBeforeMove = {};
    int32_t m_savedLeadId = 0;
};

// Object id of a wreck part that no size class holds (it is not thrown): for the tests.
extern int32_t gTankPartsNotThrown;
