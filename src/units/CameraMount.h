#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

class Art;
class Mover;

// What a vehicle with a turret head and a gun shows the cameras that ride on it. The head's matrix
// is relative to the hull, the gun's to the head; the gun pitch is relative to the head, positive
// down like a view pitch.
class CameraMount {
public:
    virtual const Matrix34* HeadMatrix() const = 0;
    virtual const Matrix34* GunMatrix() const = 0;
    virtual int16_t GunPitch() const = 0;
    // The head's heading relative to the hull.
    virtual int16_t HeadHeading() const { return 0; }
    virtual int16_t LeanRoll() const { return 0; }
    // World velocity in units per tick and turn rate in angle units per tick.
    virtual float VelocityX() const { return 0.0f; }
    virtual float VelocityZ() const { return 0.0f; }
    virtual int16_t TurnRate() const { return 0; }
    virtual void GetCollisionCentre(float* out) const;
    virtual void ResetGunRecoil() {}

protected:
    ~CameraMount() = default;
};

// The head and gun parts of a turreted model (the hull's first child and the head's first child); the
// identity for a model without them, whose cameras then ride on the hull.
const Matrix34* ModelHeadMatrix(const Art* art);
const Matrix34* ModelGunMatrix(const Art* art);

// The vehicle's mount, or null for a vehicle without a turret: its cameras then ride on the hull.
CameraMount* MountOf(Mover* vehicle);
// The drawn hull pose: the model matrix of its Art, or the drawn pose when it has none.
void HullMatrix(const Mover* vehicle, Matrix34* out);
// out = m applied to p (rotation, then the translation column).
void TransformPoint(const Matrix34* m, const float* p, float* out);
