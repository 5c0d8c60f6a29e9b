#pragma once
// A small unit for the tests, the world scenarios and the benchmarks: the base unit with a speed of
// its own and a step vector toward its goal (the base class sets none; each moving class sets its
// own). It walks straight at its speed and counts the hits and reports it gets.
#include <cmath>

#include "units/AI.h"
#include "world/ObjectKinds.h"

class TestUnit : public AI {
public:
    using AI::AI;
    explicit TestUnit(const TestUnit* prototype) : AI(prototype), m_testSpeed(prototype->m_testSpeed) {}

    float GetSpeed() override { return m_testSpeed; }
    void SetGoal(float x, float z) override {
        AI::SetGoal(x, z);
        AimStep();
    }
    void SetGoal3D(float x, float y, float z) override {
        AI::SetGoal3D(x, y, z);
        AimStep();
    }
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override {
        ++m_hitsTaken;
        AI::TakeHit(hitter, vx, vy, vz, contact);
    }
    void Announce(int32_t event) override { m_lastAnnounce = event; }

    float m_testSpeed = 20.0f;
    int32_t m_hitsTaken = 0;
    int32_t m_lastAnnounce = -1;

private:
    // The step of one tick at the unit's speed along the line to the goal.
    void AimStep() {
        if (m_lastTickInstruction != kStepToGoal) return;
        const float dx = m_goal[0] - m_position[0], dz = m_goal[2] - m_position[2];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length == 0.0f) return;
        m_stepX = m_testSpeed * dx / length;
        m_stepZ = m_testSpeed * dz / length;
    }
};

inline BasicObject* CopyTestUnit(const BasicObject* prototype) {
    return new TestUnit(static_cast<const TestUnit*>(prototype));
}
