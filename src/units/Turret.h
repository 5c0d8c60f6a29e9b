#pragma once
#include <cstdint>

#include "tank/CameraMount.h"
#include "units/AI.h"

// A unit with a turning head and a gun on it. The citadel turret's camera rides on its gun.
// Stand-in: built with the turrets. Aiming and firing come with them.
class Turret : public AI, public CameraMount {
public:
    using AI::AI;

    const Matrix34* HeadMatrix() const override { return ModelHeadMatrix(m_art); }
    const Matrix34* GunMatrix() const override { return ModelGunMatrix(m_art); }
    int16_t GunPitch() const override { return m_gunPitch; }
    int16_t HeadHeading() const override { return m_headHeading; }
    void ResetGunRecoil() override { m_gunRecoil = 0.0f; }

    int16_t m_gunPitch = 0;    // relative to the head, positive down
    int16_t m_headHeading = 0; // relative to the hull
    float m_gunRecoil = 0.0f;  // the gun part's slide along its axis
};

// The turret in a citadel's first slot, which the local player can man (kind 35).
// Stand-in: built with the citadel turret.
class CitadelTurret : public Turret {
public:
    using Turret::Turret;
};
