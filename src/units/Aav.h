#pragma once
#include <cstdint>

#include "units/AI.h"

class GunMount;
class Player;

// The gunship (kind 39): a flying unit that cruises 3000 units above the ground, banks into its turns,
// climbs over sharp ones, and attacks in runs from stand-off points round its target with up to three
// guns. It is launched out of its building by EMERGE in five phases, hops away from obstacles in
// 128-tick evasions, and dies into fragments or a falling wreck.
class Aav : public AI {
public:
    static constexpr float kCruiseHeight = 3000.0f;

    Aav(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Aav(const Aav* prototype);
    ~Aav() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Remove() override;
    void Die(BasicObject* killer) override;
    void Announce(int32_t event) override;
    void TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void UpdateCollisionShape() override;
    int32_t CollideWithNeighbours(const float* previousPosition) override;

    void ThinkMoveTo() override;
    void ThinkMoveAt() override;
    void ThinkGuardActive() override;
    void think_attack() override;
    void ThinkOrder11() override;
    void ThinkOrder12() override;
    void StepTowardGoal() override;
    void StepState4() override;
    void StepEmerging() override;
    void AfterContacts() override;
    void OnShotAt(BasicObject* shooter, int32_t damage) override;
    void BeginOrder() override;
    void SetGoal3D(float x, float y, float z) override;
    void SetGoal(float x, float z) override;
    int32_t CanWalkStraightTo(float x, float z) override;
    int32_t AttackIfHostile(uint8_t priority, BasicObject* object) override;
    int32_t DefaultWeightA() override { return 60; }
    int32_t DefaultRetaliateWeight() override { return 100; }
    int32_t DefaultCloseAttackPercent() override { return 40; }
    int32_t DefaultKeepOrderWeight() override { return 70; }

    // The three guns for the side (the boosted specs when boosted); B and C only when their spec does
    // damage.
    void MakeWeapons(Player* side);
    // Close and stand-off ranges by the order target's type: two draws.
    void ChooseRanges();
    // A stand-off point round the order target to run at it from: 1 when one was found, 0 when the
    // gunship climbs away instead.
    int32_t PickAttackPoint();
    // Heads straight at the order target (state 4).
    void BeginAttackRun();
    // Turns the pitch and the yaw a step toward the wanted ones and banks into the turn.
    void Steer();

    GunMount* m_weaponA = nullptr;
    GunMount* m_weaponB = nullptr;
    GunMount* m_weaponC = nullptr;
    float m_stepY = 0.0f;
    int16_t m_wantYaw = 0;
    int16_t m_wantPitch = 0;
    float m_cruiseY = 0.0f;
    float m_targetSeenAt[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_hovering = 0;
    float m_climbOffset = 0.0f;
    int32_t m_climbing = 0;
    int32_t m_lastAttackDir = -1;
    float m_closeRange = 2000.0f;
    float m_standoffRange = 4000.0f;
    int32_t m_humChannel = -1;
    int32_t m_nearObstacle = 0;
    int32_t m_obstacleTick = 0;
    float m_probePoint[3] = {0.0f, 0.0f, 0.0f};
    float m_probeOffset[3] = {0.0f, 0.0f, 0.0f};

private:
    void DeleteWeapons();
    // The per-tick advance of states 0 and 4: 1 when the goal was reached on all three axes.
    bool Advance(float tolerance);
    float Tolerance();
    // The attack run's guns at distance squared d2.
    void FireWeapons(BasicObject* target, float d2);
    // Leaves off the climb and runs at the target again from a new point.
    void BreakOff();
    void EndEmergePhase();
};

BasicObject* CopyAav(const BasicObject* prototype);
// Falling wrecks that were not made because no wreck size holds the model: for the tests.
extern int32_t gAavWrecksNotMade;
