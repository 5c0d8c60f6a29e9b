#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "tank/CameraView.h"

class Mover;

// The gun camera: 40 units forward of the gun pivot of the local Wraith, looking along the barrel.
class MountedView final : public CameraView {
public:
    explicit MountedView(Mover* vehicle);
    void Apply() override;

    Mover* m_object;
    Matrix34 m_matrix; // the gun in world space, this frame
    float m_offset[3]; // the eye in the gun's frame
};

// Behind and above the Wraith, along its turret heading, with a pitch that follows the gun.
class ObjectView : public CameraView {
public:
    explicit ObjectView(Mover* vehicle);
    virtual ~ObjectView() = default; // the target view is one, and both are deleted as what they are
    void Apply() override;
    // The view with its heading turned by the offset.
    void ApplyTurned(int16_t yawOffset);

    Mover* m_object;
    float m_offset[3]; // above and behind, in the camera's own frame; the eye sits at twice it
};

// On the gun of a manned citadel turret.
class AttachedView final : public CameraView {
public:
    AttachedView();
    void Apply() override;
    void SetObject(Mover* turret) { m_object = turret; }

    Mover* m_object = nullptr;
    Matrix34 m_matrix;
    float m_offset[3];
};

// The behind-turret camera's pitch for a gun pitch g: level with the gun raised 56, steep below
// that knee and shallow above it.
int16_t ObjectViewPitch(int32_t gunPitch);
// The lowest the behind-turret camera may come above the terrain.
constexpr float kObjectViewClearance = 25.0f;
