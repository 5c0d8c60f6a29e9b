#pragma once
#include <cstdint>

#include "render/CameraView.h"
#include "render/VehicleCameras.h"

class BasicObject;

// Shows the object the local side looks at.
// Stand-in: built with the target, object-eye and free cameras. It stays behind the turret.
class TargetView : public ObjectView {
public:
    explicit TargetView(Mover* vehicle);
    void Apply() override;
    void SetTarget(BasicObject* object) { m_target = object; }

    int16_t m_orbit = 0;
    int32_t m_holdCount = 0;
    BasicObject* m_target;
    int32_t m_lastTick = 0;
};

// The world seen from a targeted object.
// Stand-in: built with the target, object-eye and free cameras. It keeps its stored pose.
class ObjectEyeView : public CameraView {
public:
    ObjectEyeView() { m_kind = kObjectEyeView; }
    void Apply() override;
    void SetObject(BasicObject* object) { m_object = object; }
    BasicObject* GetObject() const { return m_object; }

    BasicObject* m_object = nullptr;
};

// The world from a stored pose.
// Stand-in: built with the target, object-eye and free cameras. It keeps its stored pose.
class FreeView : public CameraView {
public:
    FreeView() { m_kind = kFreeView; }
    void Apply() override;
};

// Flies round the spot where the local Wraith was lost.
// Stand-in: built with the fly-around camera. It stays at its start point looking along the heading.
class ChaseView : public CameraView {
public:
    ChaseView() {
        m_kind = kChaseView;
        m_roll = 0;
    }
    void Apply() override;
    void Follow(const float* start, const float* centre, int16_t heading, float height);
};
