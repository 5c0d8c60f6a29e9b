#pragma once
#include <cstdint>

#include "objects/Shot.h"

// A segment of a continuous stream fired by the Wraith (the flame and the spline weapons). The
// segments of one stream form a chain: the newest leads back to the Wraith, each older one to the
// segment fired before it, and the oldest to nothing or to the object an older segment hit. Every
// segment flies along its aim (or toward the object the stream has caught) at least 80 units above the
// ground, and never bursts on it. The newest segment survives what it touches and keeps the stream
// alive at the nozzle; any other segment that touches something goes, and takes the older part of the
// stream with it.
class BeamShot : public Shot {
public:
    // The prototype: two spheres along the axis, sized by one draw of the shared table.
    BeamShot(uint8_t kind, Art* art);
    // An instance: its own size from one more draw, which it writes into the record it shares.
    explicit BeamShot(const BeamShot* prototype);

    void Remove() override;
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void Draw() override;
    void Move() override;
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    // The first step of every move: toward the caught object, forward, kept above the ground.
    virtual void Steer();

    // The Wraith stops firing: its newest segment no longer leads back to it.
    void LetGo() { m_newer = nullptr; }
    // The segment of the same stream a link names, else null.
    BeamShot* AsSegment(BasicObject* object) const;

    BasicObject* m_newer = nullptr;
    BasicObject* m_older = nullptr;
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    float m_dir[3] = {0.0f, 0.0f, 1.0f};

protected:
    // The four points of the drawn beam: its start (the newer end), the centres of its back and front
    // spheres, and its end (the older end).
    void BeamPoints(float* start, float* head, float* tail, float* end);
    // Turns toward the caught object while it lives.
    void AimAtTarget();
    // Moves by the step, keeps above the ground and renews the pose.
    void StepBy(const float* step);
    // What the kinds add: a new stream's first segment, the oldest segment's move, the stream's head
    // going, a touch on a survivor and a newly caught object.
    virtual void StreamStarted() {}
    virtual void OldestMoved() {}
    virtual void HeadRemoved() {}
    virtual void Drain(BasicObject*) {}
    virtual void Caught() {}

private:
    // The Wraith's pointer to its newest segment of this kind, when the newer link is a Wraith.
    Shot** StreamHeadSlot() const;
    void Detach();
    void TakeSize();
};

// The draw the segment kinds take for their size: 16 to 29 units.
constexpr int32_t kBeamSizeSpread = 14;
constexpr int32_t kBeamSizeLeast = 16;
