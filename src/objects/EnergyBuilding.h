#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "objects/MovingStructure.h"

struct PlungerModelSet;

// The energy building of a citadel's hard point (kind 136): every 30 ticks it pumps a fixed amount
// out of its citadel's energy reserve into credits for the citadel's owner, until the reserve is
// empty. Its plunger rises and falls and its three arms fold with the pump's phase; the pumping
// ramps up over 300 ticks when it starts and down over 300 ticks when the reserve runs dry.
class PowerBuilding : public MovingStructure {
public:
    enum PowerState : int32_t { kWaiting = 0, kStarting = 1, kRunning = 2, kStopping = 3, kIdle = 4 };
    static constexpr int32_t kPayPeriod = 30;
    static constexpr int32_t kRampTicks = 300;
    static constexpr int32_t kFullSpeed = 21;
    static constexpr int16_t kRestArmAngle = 256; // the arms' angle at phase 0

    // The model's parts come from the plunger model set: its spheres (base, plunger, three inner and
    // three outer arm pieces), offsets, hinges and the two arm lengths.
    PowerBuilding(const float* halfExtents, float radius, CollisionSphere* spheres,
                  const PlungerModelSet& set, Art* art);
    explicit PowerBuilding(const PowerBuilding* prototype);

    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void HandleUniverseTick() override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    void RemoveQuietly() override;
    void Announce(int32_t event) override;
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void Move() override;
    // Drawing poses the plunger and arms from the drawn arm angle, which a network game moves toward
    // the simulated one frame by frame like the drawn pose; no decision reads it.
    void SnapDrawnPose() override;
    void Interpolate() override;
    void UpdateModelMatrix() override;
    void UpdateModelSpheres() override;
    void PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                          Upgrade* upgrade, int32_t fit) override;
    const char* GetName() const override { return "PWR BLDG"; }

    // The pumping speed of the present state, 0 to 21 phase units a tick.
    int32_t PumpSpeed() const;

    float m_restPoint[3] = {0, 0, 0}; // the plunger's, lowered by 1.2 x (L1 + L2)
    int32_t m_firstPlungerSphere = 0;
    int32_t m_firstInnerSphere = 0;
    int32_t m_firstOuterSphere = 0;
    int32_t m_innerSpheres = 0;
    int32_t m_outerSpheres = 0;
    Matrix34 m_armTurn{};
    float m_innerOffset[3] = {0, 0, 0};
    float m_outerOffset[3] = {0, 0, 0};
    float m_innerHinge[3] = {0, 0, 0};
    float m_outerHinge[3] = {0, 0, 0};
    float m_armLength1 = 0.0f, m_armLength2 = 0.0f;
    Matrix34 m_plungerMatrix{};
    Matrix34 m_outerMatrix{};
    Matrix34 m_innerMatrices[3]{};
    int16_t m_pumpPhase = 0;
    int16_t m_armAngle = kRestArmAngle;
    int16_t m_drawnArmAngle = 0;
    int32_t m_drain = 0;
    int32_t m_powerState = kWaiting;
    int32_t m_stateTime = 0;
    // Fire 1 burns below half health at the base's far end; fires 2 (on the base's top) and 3 (riding
    // on the plunger) below a quarter. Model space in the prototype, world space in an instance.
    static constexpr int32_t kFires = 3;
    FireEffect* m_fires[kFires] = {};
    float m_modelFirePoints[kFires][3] = {};
    float m_firePoints[kFires][3] = {};

private:
    // The parts' poses relative to the building at arm angle a: the plunger, the three inner pieces
    // and the outer piece relative to its inner one.
    struct PartPoses {
        Matrix34 plunger, inner[3], outer;
    };
    void PoseParts(int32_t a, PartPoses* out) const;
    // Every sphere group carried by the building's pose and its parts' into out.
    void CarryPartSpheres(const Matrix34& base, const PartPoses& parts, float* out) const;
    // The citadel reserve this building drains, or null without an upgrade or a citadel.
    int32_t* Reserve() const;
    void SetState(int32_t state);
    void Pay();
    // Fires follow the damage on every 16th tick, smoke rises from them, when some side sees it.
    void FindFirePoints(const CollisionSphere* spheres, int32_t baseCount, int32_t plungerCount);
    void KeepFires();
    void EndFires();
};

// A 3 x 4 turn by an angle about the line parallel to x through the hinge's y and z, after a
// translation by an offset: the pose of a part that swings on its hinge.
void HingePose(Matrix34* out, const float* offset, const float* hinge, int32_t angle);
