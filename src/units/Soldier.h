#pragma once
#include <cstdint>

#include "units/AI.h"

class GunMount;
class Player;

// The infantry soldier (kind 64): an upright sprite that runs in eight directions, fires a rifle and now
// and then a missile launcher, and plants its one satchel charge against a structure before it runs.
// Its movement states: 0 running, 1 satcheling, 2 firing, 5 waiting, 7 sliding in from a call-in.
class Soldier : public AI {
public:
    static constexpr int32_t kShotTicks = 15;
    static constexpr int32_t kShotBeforeEnd = 5;
    static constexpr int32_t kSatchelTicks = 208;

    Soldier(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Soldier(const Soldier* prototype);
    ~Soldier() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    void TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) override;
    int16_t GetAnimState() override;
    void Announce(int32_t event) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void UpdateModelMatrix() override;
    void UpdateModelSpheres() override;

    void ThinkGuardActive() override;
    void think_attack() override;
    void think_attack_range() override;
    // The attack thinks' common start: whether the order of this code goes on this tick.
    bool ReadyToAttack(uint8_t orderCode);
    void ThinkOrder11() override;
    void StepState1() override;
    void StepApproach() override;
    void StepEmerging() override;
    int32_t DefaultWeightA() override { return 50; }
    int32_t DefaultRetaliateWeight() override { return 100; }
    int32_t DefaultCloseAttackPercent() override { return 70; }
    int32_t DefaultKeepOrderWeight() override { return 60; }
    void SetGoal(float x, float z) override;
    void Engage(BasicObject* target) override;
    void BeginState1() override;
    void SetHeading(int32_t yaw, int32_t pitch) override;
    uint32_t TargetFlagMask() override { return 0x8000; }
    int32_t TargetValue(const UnitStatRecord* record, BasicObject* candidate) override;

    virtual void SetRunAnimation();
    virtual void SetFireAnimation();
    virtual void SetWaitAnimation();
    virtual void SetSatchelAnimation();
    void MakeWeapons(Player* side);

    int32_t m_actionEndTick = 0;
    int32_t m_reserved = 0;
    int16_t m_aimPitch = 0;
    int16_t m_satchelCount = 1;
    uint8_t m_satchelStage = 2;
    int32_t m_fireLauncher = 0;
    GunMount* m_rifle = nullptr;
    GunMount* m_launcher = nullptr;

private:
    void ShowSequence(int16_t n);
    void DeleteMounts();
    void PlantCharge();
    void RunFromCharge();
    void ThrowBodyParts();
    float SatchelStat(int32_t stat);
};
