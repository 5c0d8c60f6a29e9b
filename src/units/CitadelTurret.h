#pragma once
#include <cstdint>

#include "objects/TowerBuilding.h"
#include "units/Turret.h"
#include "world/TurretControl.h"

class CommandNode;
class FireEffect;

// The tower of a citadel (kind 35), the building of its slot-0 upgrade. It aims and fires by itself
// like the other turrets; a player who takes it from the tower view mans it through the control part,
// whose commands (21 to 24) turn its barrel and turret and hold its fire on every machine. A tower
// that arrives during play rises over 937 ticks, its hit points growing with it, and burns when hurt.
class CitadelTurret : public Turret, public TurretControl, public TowerBuilding {
public:
    static constexpr int32_t kRiseTicks = 937;
    static constexpr int32_t kRiseSteps = 30;
    static constexpr int16_t kMannedMinPitch = -398;
    static constexpr int16_t kMannedMaxPitch = 199;
    // Hit points of a tower when it starts to rise.
    static constexpr int32_t kRiseStartHitPoints = 100;
    // The tower's command codes.
    enum Command : uint8_t { kFireOn = 21, kFireOff = 22, kAim = 23, kReleaseControls = 24 };
    // The control bits the tower reads besides the look and turn keys.
    static constexpr uint32_t kFireHeld = 0x10000;
    static constexpr uint32_t kIdleSpin = 0x20000;

    CitadelTurret(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
                  int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
                  const float* barrelPivot, const float* barrelOffset);
    explicit CitadelTurret(const CitadelTurret* prototype);
    ~CitadelTurret() override;

    // Placed by its upgrade: rising when play runs, else up at once.
    void PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                          CitadelTurretUpgrade* upgrade) override;
    // Taken away without a report and without telling the upgrade.
    void RemoveQuietly() override;
    // The full maximum of the side's stat, rising or not.
    int32_t MaxHitPoints() override;
    bool IsRising() const override { return m_riseStep < kRiseSteps; }
    bool IsManned() const override { return (m_status & kUnitPiloted) != 0; }
    void LookOutFrom(const float* point) override;

    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void UpdateModelMatrix() override;
    void Draw() override;
    void Remove() override;
    void HandleUniverseTick() override;
    void GetPosition(float* out, const float* viewer) override;
    int32_t GetMaxHitPoints() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    void Announce(int32_t event) override;
    // A tower felled by a satellite strike or a bomber's bomb says so to its side.
    void ReportLoss(BasicObject* killer) override;
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void Think() override;
    int32_t DefaultWeightA() override { return 65; }
    int32_t DefaultRange() override { return 10000; }
    int32_t FireBlocked() override;
    void CreateWeapons(Player* side) override;

    // The control part. Taking the tower clears the latched bits, leaving it the held ones: a tower
    // is manned and released in their places.
    void ControlStep(int32_t tick) override;
    void ClearLatched() override { TakeControl(); }
    void ClearHeld() override { ReleaseControl(); }
    void IssueStateCommand() override;
    void ExecuteCommand(CommandNode* record) override;
    int32_t GetOwnerId() override { return m_id; }
    void TakeControl();
    void ReleaseControl();

    int32_t m_reserved = 0;
    int32_t m_sweepUp = 0;
    float m_lookoutPoint[3] = {0, 0, 0};
    int16_t m_sparkAngle = 0;
    int32_t m_riseStart = 0;
    int32_t m_riseStep = kRiseSteps;
    FireEffect* m_fire1 = nullptr;
    float m_smokePoint1[3] = {0, 0, 0};
    FireEffect* m_fire2 = nullptr;
    float m_smokePoint2[3] = {0, 0, 0};
    int16_t m_savedAimPitch = 0;
    int16_t m_savedAimYaw = 0;
    Matrix34 m_savedTurretMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Matrix34 m_savedBarrelMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    int32_t m_noSavedAim = 1;

private:
    bool IsInstalled() const;
    void RiseStep();
    void KeepFires();
    void FollowFires();
    void SpawnSparks();
    void StopFires();
    // Leaving the world: fires out, queued commands dropped, the pilot sent back to the Wraith.
    void LeaveWorld();
    // The tower's model-space smoke points, turned into the world with the collision shape.
    float m_modelSmoke1[3] = {0, 0, 0};
    float m_modelSmoke2[3] = {0, 0, 0};
    // The side and the map square of a removed tower: the removal clears its id and position, and the
    // reports of how it fell come after it.
    Player* m_lostSide = nullptr;
    int32_t m_lostLetter = 0;
    int32_t m_lostNumber = 0;
};

// The pitch a peer's aim command names, as a signed 16-bit value held to the manned limits, and its
// yaw held to a turn.
int16_t MannedPitchOf(uint16_t raw);
int16_t MannedYawOf(uint16_t raw);
