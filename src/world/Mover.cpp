/*
 * Gives moving objects two poses: the simulated one, which the game logic sets, and a drawn one
 * that follows it on screen. Draw brings the drawn pose forward, eased in a network game and
 * copied otherwise, then rebuilds the model matrix and the drawn sphere centres from it, in that
 * order. Collisions come in two forms: CollideWithNeighbours gathers every touch around the mover
 * into a contact chain, while the FindCollider family stops at the first object the mover is
 * closing in on. Contact records belong to the pool and go back to it on placing, loading, removal
 * and destruction.
 */
#include "world/Mover.h"

#include "frame/GameHeap.h"
#include "frame/ObjectPool.h"
#include "render/AngleTables.h"
#include "render/Art.h"
#include "render/FragmentRecord.h"
#include "world/CollisionTests.h"
#include "world/ContactRecord.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/WorldEvents.h"
#include "world/WorldGrid.h"

// Applies roll first, then pitch, then yaw. The third column is the facing direction, so zero
// angles face +z and a positive pitch points down. MatrixToAngles reads the angles back from these
// same elements, so the two must change together.
void MakePoseMatrix(Matrix34* out, int32_t yaw, int32_t pitch, int32_t roll, const float* position) {
    const float cy = CosOf(yaw), sy = SinOf(yaw);
    const float cp = CosOf(pitch), sp = SinOf(pitch);
    const float cr = CosOf(roll), sr = SinOf(roll);
    out->m[0][0] = cy * cr + sy * sp * sr;
    out->m[0][1] = sy * sp * cr - cy * sr;
    out->m[0][2] = sy * cp;
    out->m[1][0] = cp * sr;
    out->m[1][1] = cp * cr;
    out->m[1][2] = -sp;
    out->m[2][0] = cy * sp * sr - sy * cr;
    out->m[2][1] = cy * sp * cr + sy * sr;
    out->m[2][2] = cy * cp;
    for (int r = 0; r < 3; ++r) out->m[r][3] = position[r];
}

namespace {

// Null stands for both no spheres and no memory; a caller that must tell them apart checks the
// count, as the copying constructor does.
float* AllocCentres(int16_t count) {
    if (count <= 0) return nullptr;
    const uint32_t floats = 3u * static_cast<uint32_t>(count);
    auto* p = static_cast<float*>(GameAlloc(floats * sizeof(float)));
    if (p)
        for (uint32_t i = 0; i < floats; ++i) p[i] = 0.0f;
    return p;
}

void Transform(const Matrix34& m, const float* in, float* out) {
    for (int r = 0; r < 3; ++r)
        out[r] = m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2] + m.m[r][3];
}

// Folds an angle into -1023 to 1024: 1500 becomes -548.
int16_t Wrap16(int32_t angle) {
    angle &= 0x7ff;
    return static_cast<int16_t>(angle > 1024 ? angle - 2048 : angle);
}

} // namespace

Mover::Mover() {
    m_flags |= kFlagMoves;
}

Mover::Mover(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
    : BasicObject(halfExtents, radius, spheres, sphereCount, art) {
    m_drawnSpheres = AllocCentres(m_sphereCount);
    m_flags |= kFlagMoves;
}

Mover::Mover(const Mover* prototype) : BasicObject(prototype) {
    m_drawnSpheres = AllocCentres(m_sphereCount);
    if (m_sphereCount > 0 && !m_drawnSpheres) {
        // Without room for the drawn centres the object keeps to its bounding sphere.
        GameFree(m_worldSpheres);
        m_worldSpheres = nullptr;
        m_sphereCount = 0;
    }
    m_flags |= kFlagMoves;
}

Mover::~Mover() {
    ReleaseContacts();
    GameFree(m_drawnSpheres);
}

void Mover::ReleaseContacts() {
    if (m_contacts) gContactPool.ReleaseChain(m_contacts);
    // Cleared so that a second release cannot hand the same chain to the pool twice.
    m_contacts = nullptr;
}

void Mover::SnapDrawnPose() {
    for (int i = 0; i < 3; ++i) m_drawnPosition[i] = m_position[i];
    m_drawnYaw = m_yaw;
    m_drawnPitch = m_pitch;
    m_drawnRoll = m_roll;
}

// The order matters: the base sets the simulated pose, the snap copies it, the matrix is built
// from that copy and the spheres from the matrix. Contacts left from before the placing are
// dropped.
void Mover::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    BasicObject::Place(id, position, yaw, pitch, roll);
    SnapDrawnPose();
    m_lastDrawTick = 0;
    UpdateModelMatrix();
    UpdateModelSpheres();
    ReleaseContacts();
}

int32_t Mover::Load(SaveStream& stream) {
    if (!BasicObject::Load(stream)) return 0;
    SnapDrawnPose();
    m_lastDrawTick = 0;
    if (m_kind != kKindUnitBuildingGroup) {
        UpdateModelMatrix();
        UpdateModelSpheres();
    }
    ReleaseContacts();
    return 1;
}

void Mover::UpdateOrientation() {
    MakePoseMatrix(&m_orientation, m_yaw, m_pitch, m_roll, m_position);
}

// Reads m_orientation, so UpdateOrientation must run first after a move. With
// kFlagKeepWorldSpheres set, the centres are worked out once and then kept for as long as the done
// flag stays set.
void Mover::UpdateCollisionShape() {
    if (m_flags & kFlagWorldSpheresDone) return;
    if (m_worldSpheres)
        for (int16_t i = 0; i < m_sphereCount; ++i)
            Transform(m_orientation, m_spheres[i].m_centre, m_worldSpheres + 3 * i);
    if (m_flags & kFlagKeepWorldSpheres) m_flags |= kFlagWorldSpheresDone;
}

void Mover::UpdateModelMatrix() {
    if (m_art) MakePoseMatrix(&m_art->m_modelMatrix, m_drawnYaw, m_drawnPitch, m_drawnRoll, m_drawnPosition);
}

// With art, this returns the matrix as UpdateModelMatrix last left it, so that must run after each
// change of the drawn pose. Without art the result refers to scratch, which has to outlive it.
const Matrix34& Mover::DrawnPoseMatrix(Matrix34* scratch) const {
    if (m_art) return m_art->m_modelMatrix;
    MakePoseMatrix(scratch, m_drawnYaw, m_drawnPitch, m_drawnRoll, m_drawnPosition);
    return *scratch;
}

void Mover::UpdateModelSpheres() {
    if (m_flags & kFlagDrawnSpheresDone) return;
    if (m_drawnSpheres) {
        Matrix34 local;
        const Matrix34& m = DrawnPoseMatrix(&local);
        for (int16_t i = 0; i < m_sphereCount; ++i)
            Transform(m, m_spheres[i].m_centre, m_drawnSpheres + 3 * i);
    }
    if (m_flags & kFlagKeepDrawnSpheres) m_flags |= kFlagDrawnSpheresDone;
}

void Mover::Draw() {
    if (gNetworkGame)
        Interpolate();
    else
        SnapDrawnPose();
    UpdateModelMatrix();
    UpdateModelSpheres();
    if (m_art) m_art->Draw();
}

// Turns the shorter way round. From 2000 towards 100 at step 0.5 the difference wraps to 148,
// giving 2074, which MoveDrawnPose masks to 26. The product is truncated, so a difference that
// scales to less than one unit moves nothing.
int32_t StepDrawnAngle(int32_t drawn, int32_t simulated, float step) {
    int32_t d = (simulated - drawn) & 0x7ff;
    if (d > 1024) d -= 2048;
    return drawn + static_cast<int32_t>(static_cast<float>(d) * step);
}

void Mover::Interpolate() {
    MoveDrawnPose(NextDrawnStep());
}

// Call once per draw, since it also records the draw tick. The share to move is one over the ticks
// still to run plus the smoothed advance: 2 ticks and an advance of 2 give a quarter of the way.
float Mover::NextDrawnStep() {
    const int32_t last = m_lastDrawTick;
    m_lastDrawTick = gFrameTick;
    // After more than ten ticks undrawn the old drawn pose is stale, so the object jumps to its
    // place instead of gliding there.
    if (gFrameTick - last > 10) return 1.0f;
    const float k = static_cast<float>(gAllowedTick - gFrameTick) + gTickAdvanceSmoothed;
    return k <= 1.0f ? 1.0f : 1.0f / k;
}

void Mover::MoveDrawnPose(float step) {
    if (step >= 1.0f) {
        SnapDrawnPose();
        return;
    }
    for (int i = 0; i < 3; ++i) m_drawnPosition[i] += (m_position[i] - m_drawnPosition[i]) * step;
    int16_t* drawn[3] = {&m_drawnYaw, &m_drawnPitch, &m_drawnRoll};
    const int16_t simulated[3] = {m_yaw, m_pitch, m_roll};
    for (int a = 0; a < 3; ++a)
        *drawn[a] = static_cast<int16_t>(StepDrawnAngle(*drawn[a], simulated[a], step));
    // Yaw is kept in 0 to 2047, pitch and roll in -1023 to 1024, matching the ranges
    // MatrixToAngles returns.
    m_drawnYaw = static_cast<int16_t>(m_drawnYaw & 0x7ff);
    m_drawnPitch = Wrap16(m_drawnPitch);
    m_drawnRoll = Wrap16(m_drawnRoll);
}

// Expects m_position to hold the new position already, with previousPosition the one before the
// move. Touches are added to the chain whether or not they block; the result only says if one of
// them did.
int32_t Mover::CollideWithNeighbours(const float* previousPosition) {
    if (m_flags & kFlagHidden) return 0;
    int32_t blocked = 0;
    ListNode** squares = GetSurroundingSquares(m_position[0], m_position[2]);
    for (int32_t s = 0; s < 9; ++s) {
        // The square itself is only the list's head, so the objects start at its m_next.
        for (ListNode* n = squares[s]->m_next; n; n = n->m_next) {
            if (n->m_next) __builtin_prefetch(n->m_next); // the square lists are scattered over the heap
            auto* o = static_cast<BasicObject*>(n);
            if (o == this || (o->m_flags & kFlagHidden)) continue;
            if (Events().PassesThrough(this, o)) continue;
            float point[3];
            if (!o->CollidesWith(this, point)) continue;
            gContactPool.SetTag(0);
            // If the pool has no record to give, the touch is not listed but can still block the
            // move below.
            if (auto* c = static_cast<ContactRecord*>(gContactPool.Get())) {
                c->m_other = o;
                for (int i = 0; i < 3; ++i) c->m_point[i] = point[i];
                c->m_next = m_contacts;
                m_contacts = c;
            }
            // Blocks only when the move brought the two closer: a squared distance falling from
            // 100 to 81 blocks, one rising does not, so overlapping objects can still part.
            // Second-layer objects are listed but do not block.
            if (!(o->m_flags & kFlagSecondLayer) &&
                DistanceSquared(o->m_position, previousPosition) > DistanceSquared(o->m_position, m_position))
                blocked = 1;
        }
    }
    return blocked;
}

bool Mover::PassesInSearch(const BasicObject* other) const {
    return (other->m_flags & kFlagSecondLayer) || Events().SearchPassesOver(other);
}

// Returns the first match in square and list order, which need not be the nearest. The skip object
// is one the caller has already tested.
BasicObject* Mover::SearchColliders(const float* reference, float* contact, const BasicObject* skip) {
    ListNode** squares = GetSurroundingSquares(m_position[0], m_position[2]);
    for (int32_t s = 0; s < 9; ++s) {
        for (ListNode* n = squares[s]->m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (o == this || o == skip || PassesInSearch(o)) continue;
            if (o->CollidesWithMoving(this, contact, reference)) {
                NoteCollider(o);
                return o;
            }
        }
    }
    return nullptr;
}

// The contact may be written even when the answer is 0, because the touch is tested before the
// approach; use it only after a 1. The approach compares the reference with the mover's drawn
// position.
int32_t TouchesApproaching(const CollisionShape& shape, const Mover& mover, float* contact,
                           const float* reference) {
    const CollisionShape moving = mover.DrawnShape();
    if (!ShapesTouch(shape, moving, contact)) return 0;
    return DistanceSquared(shape.position, reference) > DistanceSquared(shape.position, moving.position) ? 1
                                                                                                         : 0;
}

int32_t Mover::CollidesWithMoving(Mover* other, float* contact, const float* reference) {
    return TouchesApproaching(DrawnShape(), *other, contact, reference);
}

// Tries the hint first to save a search of nine squares. A hint that hits is returned without the
// PassesInSearch filter and without NoteCollider, both of which belong to the search.
BasicObject* Mover::FindCollider(const float* reference, float* contact, BasicObject* hint) {
    if (!hint) return FindColliderAround(reference, contact);
    if (hint->CollidesWithMoving(this, contact, reference)) return hint;
    return SearchColliders(reference, contact, hint);
}

BasicObject* Mover::FindColliderAround(const float* reference, float* contact) {
    return SearchColliders(reference, contact, nullptr);
}

void Mover::Remove() {
    // Contacts go back to the pool before the base takes the object out.
    ReleaseContacts();
    BasicObject::Remove();
}

void Mover::SpawnFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed, float) {
    // Pieces are thrown from the simulated orientation, not the drawn one, so m_orientation must
    // be up to date.
    Events().ThrowWreckPieces(this, &m_orientation, count, records, xSpeed, ySpeed, 0, false);
}
