#pragma once
#include <cstdint>

#include "frame/Matrix34.h"
#include "world/BasicObject.h"
#include "world/CollisionTests.h"

class ContactRecord;

// Rotation Ry(yaw) Rx(pitch) Rz(roll) with the position as translation.
void MakePoseMatrix(Matrix34* out, int32_t yaw, int32_t pitch, int32_t roll, const float* position);
// A drawn angle moved by a share of the way to the simulated one, the short way round a turn (2048);
// not wrapped.
int32_t StepDrawnAngle(int32_t drawn, int32_t simulated, float step);

// Everything that changes position or attitude. The drawn pose is kept apart from the simulated
// one; in a network game it glides toward it frame by frame. The shared simulation meets objects at
// the tick's pose (CollideWithNeighbours); the searches of the owner's control steps (FindCollider,
// FindColliderAround) meet them where they are drawn, and what those decide reaches the other
// machines as commands.
class Mover : public BasicObject {
public:
    Mover();
    Mover(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Mover(const Mover* prototype);
    ~Mover() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void SpawnFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed,
                        float extra) override;
    void Remove() override;
    void HandleUniverseTick() override { Move(); }
    void Draw() override;
    int32_t Load(SaveStream& stream) override;
    // Both at their drawn poses.
    int32_t CollidesWithMoving(Mover* other, float* contact, const float* reference) override;

    virtual int32_t CollideWithNeighbours(const float* previousPosition);
    // The first object the drawn shape runs into at the reference point: the hint first, when given.
    BasicObject* FindCollider(const float* reference, float* contact, BasicObject* hint);
    BasicObject* FindColliderAround(const float* reference, float* contact);
    virtual void OnTerrainHit(const float*) {}
    // The collision search passes the object by: the second grid layer and what the world's events
    // let movers pass (the Wraith has rules of its own).
    virtual bool PassesInSearch(const BasicObject* other) const;
    // What the search found among the squares (not the hint), for a mover that keeps count of it.
    virtual void NoteCollider(const BasicObject*) {}
    virtual void Move() {}
    virtual void Interpolate();
    virtual void UpdateModelMatrix();
    virtual void UpdateModelSpheres();
    // The drawn pose as a matrix: the model's own when it has art, else made into `scratch`.
    const Matrix34& DrawnPoseMatrix(Matrix34* scratch) const;
    // The collision shape at the drawn pose.
    CollisionShape DrawnShape() const {
        return {m_drawnPosition, m_radius, m_drawnSpheres, m_spheres, m_sphereCount};
    }

    // Returns the contact chain to the pool.
    void ReleaseContacts();

    float m_drawnPosition[3] = {0.0f, 0.0f, 0.0f};
    float* m_drawnSpheres = nullptr;
    int16_t m_drawnRoll = 0;
    int16_t m_drawnPitch = 0;
    int16_t m_drawnYaw = 0;
    int32_t m_lastDrawTick = 0;
    Matrix34 m_orientation = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    ContactRecord* m_contacts = nullptr;

protected:
    // The drawn pose taken as the simulated one; a mover with drawn parts of its own snaps them too.
    virtual void SnapDrawnPose();
    // The share of the way the drawn pose goes toward the simulated one in this frame of a network
    // game: 1 when it is to be taken at once. Notes the frame as drawn.
    float NextDrawnStep();
    // The drawn pose moved by that share (taken whole at 1).
    void MoveDrawnPose(float step);
    // The first object of the nine squares round the mover, other than the one skipped, that the moving
    // shape runs into at the reference point.
    BasicObject* SearchColliders(const float* reference, float* contact, const BasicObject* skip);
};

// The mover, at its drawn pose, touches the shape and has come nearer to the shape's centre than
// the reference point: the test of CollidesWithMoving.
int32_t TouchesApproaching(const CollisionShape& shape, const Mover& mover, float* contact,
                           const float* reference);
