#pragma once
#include <cstdint>

#include "tank/CameraMount.h"
#include "world/Mover.h"
#include "world/TurretControl.h"

// The player's tank (kind 32). The cameras ride on its turret head and gun.
// Stand-in: built with the Wraith. Its control step and commands have no body yet.
class Wraith : public Mover, public TurretControl, public CameraMount {
public:
    using Mover::Mover;
    void ControlStep(int32_t) override {}
    void IssueStateCommand() override {}
    void ExecuteCommand(CommandNode*) override {}
    int32_t GetOwnerId() override { return m_id; }

    // The head and gun parts of its model: the hull's first child and the head's first child.
    const Matrix34* HeadMatrix() const override;
    const Matrix34* GunMatrix() const override;
    int16_t GunPitch() const override { return m_gunPitch; }
    int16_t LeanRoll() const override { return GetLeanRoll(); }
    float VelocityX() const override { return m_velocity[0]; }
    float VelocityZ() const override { return m_velocity[2]; }
    int16_t TurnRate() const override { return m_turnRate; }
    void GetCollisionCentre(float* out) const override;
    void ResetGunRecoil() override { m_gunRecoil = 0.0f; }

    // The lean as the gun camera takes it: whole with the gun level or raised, none with the gun
    // far down, and faded between.
    int16_t GetLeanRoll() const;

    uint32_t m_wraithFlags = 0;
    int16_t m_gunPitch = 0; // relative to the head, positive down
    int16_t m_lean = 0;     // toward +28 or -28 while strafing
    int16_t m_turnRate = 0;
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    float m_gunRecoil = 0.0f;
    float m_collisionCentre[3] = {0.0f, 0.0f, 0.0f};
};
