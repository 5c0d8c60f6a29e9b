#pragma once
#include <cstdint>

#include "units/AI.h"

// The convoy truck (kind 41): an unarmed vehicle that drives the route its mission gives it and
// nothing else. It never looks for targets and drops any attack order; a bump or a hit makes it stop
// for one think and then take up its route again. Its hull leans to the ground under its four base
// corners and turns smoothly toward where it drives.
class ConvoyVehicle : public AI {
public:
    static constexpr int32_t kTurnStep = 5;       // 2048ths of a turn a tick
    static constexpr int32_t kStraightTicks = 64; // near the goal, small corrections are not steered
    static constexpr int32_t kStraightSlack = 28;

    ConvoyVehicle(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                  Art* art);
    explicit ConvoyVehicle(const ConvoyVehicle* prototype);

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Die(BasicObject* killer) override;
    void TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) override;
    void Announce(int32_t) override {}
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    void ThinkGuardActive() override {}
    void think_attack() override { OrderDone(); }
    void StepTowardGoal() override;
    void OnShotAt(BasicObject* shooter, int32_t damage) override;
    void SetGoal3D(float x, float, float z) override { SetGoal(x, z); }
    void SetGoal(float x, float z) override;
    int32_t AttackIfHostile(uint8_t, BasicObject*) override { return 0; }
    int32_t AttackById(uint8_t, int32_t) override { return 0; }

    // The lean toward the ground under the hull, a sixth of the way a tick.
    void Tilt();
    // The turn toward m_wantYaw, kTurnStep a tick the short way. The yaw is left unwrapped on a turn
    // through north (it is read through its low 11 bits) until it snaps onto the wanted heading.
    void TurnTowardWantedYaw();

    int16_t m_wantYaw = 0;
    float m_footprint[4][3] = {}; // the four corners of the base in model space

private:
    void BuildFootprint();
};

// The copy constructor the object bank files for the truck.
BasicObject* CopyConvoyVehicle(const BasicObject* prototype);
