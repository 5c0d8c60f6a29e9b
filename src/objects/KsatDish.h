#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "objects/MovingStructure.h"

class Player;
struct TurretModelSet;

// The killer-satellite dish of a citadel's hard point (kind 137). Once landed it charges from its
// side's energy buildings (human sides only); fully charged it counts as one ready strike of its
// side, and the side's strike order makes it call a strike down on a point. Its head turns and its
// dish nods in a pattern drawn anew every few seconds.
//
// Aiming code takes the dish's centre as its aim point: the dish has no aim height of its own.
class KsatBuilding : public MovingStructure {
public:
    static constexpr uint8_t kCharged = 0x2;
    static constexpr float kNotCharging = -1.0f;
    static constexpr int16_t kLowestElevation = -512;
    static constexpr int16_t kHighestElevation = -170;
    static constexpr int16_t kRestElevation = -341;

    // The model's parts come from the turret model set: the base, the head (its turret) and the
    // dish (its gun), with their spheres, offsets and the dish's hinge.
    KsatBuilding(const float* halfExtents, float radius, CollisionSphere* spheres, const TurretModelSet& set,
                 Art* art);
    explicit KsatBuilding(const KsatBuilding* prototype);

    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    void RemoveQuietly() override;
    void HandleUniverseTick() override;
    void Announce(int32_t event) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void Move() override;
    // Drawing turns the head and tilts the dish by the drawn head yaw and elevation, which a network
    // game moves toward the simulated ones frame by frame like the drawn pose; no decision reads them.
    void SnapDrawnPose() override;
    void Interpolate() override;
    void UpdateModelMatrix() override;
    void UpdateModelSpheres() override;
    void PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                          Upgrade* upgrade, int32_t fit) override;
    const char* GetName() const override { return "KSAT"; }

    // Calls a strike down on (x, z): 0 done, 1 when not charged or without an upgrade.
    int32_t FireStrike(uint32_t x, uint32_t z);
    // The percentage still to charge, 0 once charged.
    int32_t ChargeRemaining() const;
    // The landing starts the charging.
    void OnLanded() { m_charge = 0.0f; }

    int16_t m_motionMode = 0;
    int32_t m_nextModeChange = 0;
    float m_charge = kNotCharging;
    float m_capacity = 0.0f;
    int16_t m_elevation = kRestElevation;
    Matrix34 m_dishMatrix{};
    float m_dishOffset[3] = {0, 0, 0};
    Matrix34 m_headMatrix{};
    float m_headOffset[3] = {0, 0, 0};
    float m_dishHinge[3] = {0, 0, 0};
    int16_t m_firstDishSphere = 0;
    int16_t m_headYaw = 0;
    int16_t m_firstHeadSphere = 0;
    int16_t m_drawnHeadYaw = 0;
    int16_t m_drawnElevation = kRestElevation;
    // Fire 1 burns below half health at the base's far end along x, fire 2 below a quarter on the
    // head's highest sphere, turning with it. Model space in the prototype, world space in an instance.
    static constexpr int32_t kFires = 2;
    FireEffect* m_fires[kFires] = {};
    float m_modelFirePoints[kFires][3] = {};
    float m_firePoints[kFires][3] = {};

private:
    // The head's pose on the base at a head yaw and the dish's on the head at an elevation.
    void PoseHead(int32_t yaw, Matrix34* out) const;
    void PoseDish(int32_t elevation, Matrix34* out) const;
    // The base, head and dish spheres carried by the building's pose and its parts' into out.
    void CarryPartSpheres(const Matrix34& base, const Matrix34& head, const Matrix34& dish, float* out) const;
    void Charge();
    void UncountCharged();
    void FindFirePoints(const CollisionSphere* spheres, int32_t baseCount, int32_t headCount);
    // Fires follow the damage on every 16th tick, smoke rises from them, when some side sees it.
    void KeepFires();
};
