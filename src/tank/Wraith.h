#pragma once
#include <cstdint>

#include "objects/WraithWeapons.h"
#include "units/AI.h"
#include "units/CameraMount.h"
#include "units/WraithReadings.h"
#include "world/TickInterpolator.h"
#include "world/TurretControl.h"

class CommandNode;
class HumanPlayer;
class LargeCommandNode;
class WeaponMount;
class WeaponSpec;

// m_wraithFlags.
enum : uint32_t {
    kWraithTeleporting = 0x1,
    kWraithSnapPending = 0x2,
    kWraithTurretLock = 0x4,
    kWraithShieldsFull = 0x8,
    kWraithObstructed = 0x10,
    kWraithOnGround = 0x20,
};

// Control bits of the fire buttons in the latched word.
constexpr uint32_t kFire1Bit = 0x10000;
constexpr uint32_t kFire2Bit = 0x20000;
// An exit when the revival search finds no free point anywhere in the world.
constexpr int32_t kExitNoRevivalPoint = 10797;
// The HUD names of the weapon slots.
extern const char* const kWraithSlotNames[kWraithSlotCount];

// The player's command tank (kind 32), one for each human side. Only its owner's machine moves the
// drawn pose from the pilot's controls (the control step); the result goes out as state commands that
// every machine applies at their tick, so everything that touches the simulated pose runs in step.
class Wraith : public AI,
               public TurretControl,
               public CameraMount,
               public WraithPoseStep,
               public WraithWeapons {
public:
    // The prototype: the three-part model and its sphere counts, the turret and gun pivots and the gun's
    // hinge.
    Wraith(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art,
           int32_t bodySpheres, int32_t turretSpheres, const float* turretPivot, const float* gunPivot,
           const float* gunHinge);
    explicit Wraith(const Wraith* prototype);
    // A bare Wraith without a model, for tools and tests.
    Wraith();
    ~Wraith() override;

    // World object.
    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void Die(BasicObject* killer) override;
    // The side's Wraith stays its own through death and departure and is only taken out of the world
    // grid; a Wraith no side holds (a spare a saved record was checked with) goes back to the bank.
    void Remove() override;
    void TakeHit(BasicObject* hitter, float xSpeed, float ySpeed, float zSpeed,
                 const float* contact) override;
    void HandleUniverseTick() override;
    void Draw() override;
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    int32_t GetDamageReduction() override { return m_shieldStat; }
    // A tree-like prop the driving model's search found is noted as the last prop contact.
    void NoteCollider(const BasicObject* found) override;
    // The Wraith's filter: what every mover passes (the second grid layer, lowered gate blockers), and
    // sunk wreck pieces, its side's mine-laying drones, soldiers unless friendly and it drives on the
    // ground, and a tree-like prop pushed against more than three times within 20 frame ticks.
    bool PassesInSearch(const BasicObject* other) const override;
    void UpdateModelMatrix() override;
    void UpdateModelSpheres() override;
    void LoadTuning() override {}
    void Think() override {}

    // The driving model, run on the owner's machine only.
    virtual int32_t TestSteepClimb(const float* oldPosition);
    virtual int32_t TestBlockedGround();
    virtual void IntegrateMotion();
    virtual void ApplyControls();

    // The pilot's side.
    void ControlStep(int32_t tick) override;
    // Answers 1 when a state command went out (the side sends its keep-alive otherwise).
    int32_t IssueState();
    void IssueStateCommand() override { IssueState(); }
    void ExecuteCommand(CommandNode* record) override;
    int32_t GetOwnerId() override { return m_id; }

    void ApplyStateCommand(const LargeCommandNode* record);
    // Clamps the simulated pose into the world and settles the contacts; 0 when they destroyed it.
    int32_t ClampAndCollide();
    void ResetPoseInterpolators();
    void AddPoseSamples();
    void PredictPose();

    void TakeDamage(int32_t amount);
    void RemoveFromPlay();
    void Revive(const float* point, int32_t yaw);
    void Teleport(float x, float z);
    // The teleport effect's arrival at its landing point.
    void ArriveByTeleport(const float* point);
    void GrabCitadel();
    void Repair();
    void BeginDeparture();
    void StopAll();
    // Every mount up to its weapon's maximum (an unlimited one, or one above it, is left alone).
    void RefillMounts() { FillAmmo(kSlotLaser, kSlotAnvil); }
    void PlaceDrawnPose(const float* position);
    // The lean as a camera on the Wraith takes it: whole with the gun level or raised, none with the gun
    // far down, and faded between.
    int16_t GetViewRollOffset() const;
    int32_t IsNearGround();
    // Power shares as code 13 sets them: the speed, the laser and the shields from the side's stats.
    void ApplyPowerShares(float shields, float speed);

    // Camera mount.
    const Matrix34* HeadMatrix() const override;
    const Matrix34* GunMatrix() const override;
    int16_t GunPitch() const override { return m_drawnGunPitch; }
    int16_t HeadHeading() const override { return m_drawnTurretYaw; }
    int16_t LeanRoll() const override { return GetViewRollOffset(); }
    float VelocityX() const override { return m_velocity[0]; }
    float VelocityZ() const override { return m_velocity[2]; }
    int16_t TurnRate() const override { return m_yawRate; }
    void GetCollisionCentre(float* out) const override;
    void ResetGunRecoil() override { m_recoil = 0.0f; }

    HumanPlayer* OwningSide() const;

    float m_hullCorners[4][3] = {};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_yawRate = 0;
    float m_previousPose[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_previousYaw = 0;
    WeaponMount* m_primaryMount = nullptr;
    WeaponMount* m_secondaryMount = nullptr;
    WeaponMount* m_twinLaserMount = nullptr;
    int32_t m_primaryIndex = kSlotLaser;
    int32_t m_secondaryIndex = kSlotMissile;
    int16_t m_gunPitch = 0;
    int16_t m_drawnGunPitch = 0;
    Matrix34 m_gunMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    int16_t m_sphereSplit1 = 0;
    float m_gunPivot[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_turretYaw = 0;
    int16_t m_drawnTurretYaw = 0;
    int16_t m_sphereSplit0 = 0;
    float m_turretPivot[3] = {0.0f, 0.0f, 0.0f};
    float m_gunHinge[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_gunPitchFollow = 0;
    int32_t m_recoilTick = 0;
    float m_recoil = 0.0f;
    int16_t m_lean = 0;
    int16_t m_smoothedRoll = 0;
    float m_groundNormal[3] = {0.0f, 1.0f, 0.0f};
    float m_shieldsShare = 0.333333f;
    float m_speedShare = 0.333333f;
    float m_weaponsShare = 0.333334f;
    float m_enginePitch = 1.0f;
    int32_t m_lastStateTick = -1;
    uint32_t m_wraithFlags = 0;
    int16_t m_straightTicks = 0;
    int16_t m_turningTicks = 0;
    float m_lastSafePosition[3] = {0.0f, 0.0f, 0.0f};
    TickInterpolator m_poseX, m_poseY, m_poseZ, m_posePitch, m_poseRoll, m_poseGun;
    AngleTickInterpolator m_poseYaw, m_poseTurret;
    int32_t m_savedAmmo[kWraithSlotCount] = {};
    float m_feelers[8][3] = {};
    float m_gripFactor = 1.0f;
    float m_speedLimitFactor = 1.0f;
    int32_t m_lastPropId = 0;
    int32_t m_lastPropTick = 0;
    int32_t m_lastPropCount = 0;
    int32_t m_departureTick = -1;
    // The driver's turret lock (1 locked to the hull, 0 free), locked whenever the Wraith is placed.
    int32_t m_turretLockChoice = 1;
    int32_t m_savedTurretLockChoice = 1;
    // The turret-lock key: a locked turret is set free, a free one locked.
    void ToggleTurretLock();
    // The view from behind the tank frees the turret and keeps the driver's lock for the way back,
    // where the gun's view puts it on again.
    void FreeTurretForOuterView();
    void RestoreTurretLock();
    // The shield stat the power split gives the Wraith: it lowers hazard-ground damage.
    int32_t m_shieldStat = 0;

private:
    void BuildPartMatrices(Matrix34* body, Matrix34* turret, Matrix34* gun, int32_t turretYaw,
                           int32_t gunAngle, float recoil) const;
    void MoveSpheres(const Matrix34& body, const Matrix34& turret, const Matrix34& gun, float* out) const;
    void MakeMounts(HumanPlayer* side);
    void DeleteMounts();
    void SelectMounts();
    void Recharge();
    void HazardGround();
    void Fire();
    void FireButton(int32_t button, const Matrix34& frame);
    void ReleaseContinuousShot(WeaponMount* mount);
    void ChangeSlot(int32_t* index, WeaponMount** mount, int32_t code, const CommandNode* record);
    void Deflect(const float* kept, const float* contact, BasicObject* collider);
    int32_t TestCandidate(const float* kept, const float* v, BasicObject** collider);
    void TakePowerUp(BasicObject* powerUp);
    int32_t SpecialWeaponPowerUp(HumanPlayer* side, int32_t amount);
    void FillAmmo(int32_t first, int32_t last);
    void FollowFromBehind();
    void AnnounceRevival();
    bool IsLocal() const;
    void Departure();
    void TeleportBlast();
};

// The copy constructor the object bank files for the Wraith's prototype.
BasicObject* CopyWraith(const BasicObject* prototype);
