#pragma once
#include <cstdint>

#include "tank/CameraView.h"
#include "tank/VehicleCameras.h"

class BasicObject;

// Shows the object the local side looks through: the local Wraith from behind its turret, anything
// else from behind and above; it circles its target while the Wraith stands still.
class TargetView final : public ObjectView {
public:
    explicit TargetView(Mover* vehicle);
    void Apply() override;
    // A new target restarts the orbit; the same target changes nothing.
    void SetTarget(BasicObject* object);
    // The view of a target that is not the local Wraith.
    void ApplyOrbit();

    int16_t m_orbit = 0;     // heading offset of the orbit, 0..2047
    int32_t m_holdCount = 0; // frames still to wait behind a standing Wraith
    BasicObject* m_target;   // the overhead map reads its hit points
    int32_t m_lastTick = 0;  // the frame tick of the previous Apply

private:
    void SwingBack(int32_t ticks);
};

// The world seen from a targeted object; when the object is gone it goes back to the driving camera.
class ObjectEyeView final : public CameraView {
public:
    ObjectEyeView() { m_kind = kObjectEyeView; }
    void Apply() override;
    void SetObject(BasicObject* object) { m_object = object; }
    BasicObject* GetObject() const { return m_object; }

    BasicObject* m_object = nullptr;
};

// The world from a stored pose. Nothing in the game selects it; before Set it looks along +z from
// the world's centre, 1000 units up.
class FreeView final : public CameraView {
public:
    FreeView() {
        m_kind = kFreeView;
        m_eye[1] = 1000.0f;
    }
    void Apply() override;
    // The angles are kept as given.
    void Set(const float* position, int16_t yaw, int16_t pitch);
};

// Flies a smooth closed loop round the spot where the local Wraith was lost, always looking at it,
// one lap every 210 ticks of the frame clock.
class ChaseView final : public CameraView {
public:
    ChaseView() {
        m_kind = kChaseView;
        m_roll = 0;
    }
    void Apply() override;
    // Lays out the flight from start round centre and starts its clock. Draws twelve numbers from a
    // generator seeded by the current tick: the loop is a local picture, but its heading becomes the
    // revived Wraith's, so a replayed game must fly it alike.
    void Follow(const float* start, const float* centre, int16_t heading, float height);
    // The eye on the path e frame ticks after Follow (without the terrain rule).
    void PathPoint(int32_t elapsed, float* out);

    float m_start[3] = {0.0f, 0.0f, 0.0f};
    float m_centre[3] = {0.0f, 0.0f, 0.0f};
    float m_segments[3][12] = {}; // a, b, c, d triples of each loop segment
    float m_points[9][3] = {};    // the control points P0 to P8
    float m_entry[12] = {};       // the segment from the start point into the loop
    int32_t m_entering = 0;
    int32_t m_startTick = 0;
};

// Frame ticks in one lap of the fly-around camera, and in each of its three segments.
constexpr int32_t kChaseLapTicks = 210;
constexpr int32_t kChaseSegmentTicks = 70;
// The view pitch that looks at a point whose elevation seen from the eye has sine s.
int16_t PitchFromElevationSine(float s);
