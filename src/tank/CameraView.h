#pragma once
#include <cstdint>

#include "render/ViewPose.h"

// The kinds of camera a mission has, one camera of each.
enum CameraKind : int16_t {
    kMountedView = 0, // on the local Wraith's gun
    kObjectView = 1,  // behind and above the Wraith's turret
    kFreeView = 2,
    kAttachedView = 3, // on a manned citadel turret's gun
    kTargetView = 4,
    kObjectEyeView = 5,
    kChaseView = 6,
};
constexpr int32_t kCameraKindCount = 7;

// Length of a shake in simulation ticks.
constexpr int32_t kShakeTicks = 16;
// The lowest an eye may come above the terrain inside the world square.
constexpr float kEyeClearance = 50.0f;

// The base of every camera: the pose last applied (which the drawing and the sounds read while the
// camera is in use) and the shake. Each kind works out its pose in Apply and ends with Publish.
// Cameras are destroyed through their own kind's type.
class CameraView : public ViewPose {
public:
    CameraView();
    virtual void Apply() = 0;

    // Ignored while a shake runs.
    void StartShake(const float* vector);
    // Returns 1 with this tick's offset in out while a shake runs; 0 (out untouched) otherwise,
    // and (0, 0, 0) on the tick it ends.
    int32_t GetShakeOffset(float* out);
    void KeepAboveTerrain();

    int16_t m_kind = 0;
    float m_shake[3];
    int32_t m_shakeStart;

protected:
    ~CameraView() = default;
    // The end of every Apply: the frame's view state from m_eye and the given angles, and the
    // squares in view.
    void Publish(int16_t roll, int16_t spriteRoll, bool setAxisFlag);
    // m_eye at origin plus the offset turned by m_pitch and then m_yaw (camera to world), held at
    // least `clearance` above the terrain there.
    void PlaceEyeAround(const float* origin, const float* offset, float clearance);
};

void SetVector3(float* vector, float x, float y, float z);

// The shake's factor e ticks after it began (0 <= e < 16).
float ShakeFactor(int32_t elapsed);
