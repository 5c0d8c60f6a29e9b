/*
 * Runs the segments that together make one continuous beam. A launch puts the new segment at the
 * head of the chain, in the Wraith's slot for its kind, and passes on the caught object; after
 * that each tick steers, moves and collides the segment by itself. The links m_newer and m_older
 * must agree from both ends, so launch, hit, expiry and removal each mend them before the segment
 * goes. BeamPoints reads the same links to join the drawn pieces without gaps.
 */
#include "objects/BeamShot.h"

#include <cmath>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"
#include "objects/WraithWeapons.h"
#include "render/Terrain.h"
#include "world/ContactRecord.h"
#include "world/Geometry.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kLeastHeight = 80.0f;
constexpr int32_t kBeamSpheres = 2;

// A pointer may outlive what it named, so a link counts while the object still bears the id noted
// with it; id 0 names nothing.
bool Holds(const BasicObject* object, int32_t id) {
    return object && id != 0 && object->m_id == id;
}

// The stream aims at what it caught as the Wraith that fires it sees it; the segment itself once
// the Wraith is gone.
const float* OwnerView(const Shot* segment) {
    return Holds(segment->m_owner, segment->m_ownerId) ? segment->m_owner->m_position : segment->m_position;
}

// The weapons of the Wraith an object is; null for any other object.
WraithWeapons* WraithOf(BasicObject* object) {
    return object && object->m_kind == kKindWraith ? dynamic_cast<WraithWeapons*>(object) : nullptr;
}

void Rotate(const Matrix34& m, const float* v, float* out) {
    // The fourth column is added too, so this carries a point from the matrix's own space into the
    // world, not just a direction.
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * v[0] + m.m[r][1] * v[1] + m.m[r][2] * v[2] + m.m[r][3];
}

} // namespace

BeamShot::BeamShot(uint8_t kind, Art* art) {
    m_kind = kind;
    m_art = art;
    m_spheres = static_cast<CollisionSphere*>(GameAlloc(kBeamSpheres * sizeof(CollisionSphere)));
    if (m_spheres) {
        m_sphereCount = kBeamSpheres;
        m_worldSpheres = static_cast<float*>(GameAlloc(3 * kBeamSpheres * sizeof(float)));
        // Without room for the world spheres the count goes to zero, so that loops over the
        // spheres do not write through a null pointer.
        if (!m_worldSpheres) m_sphereCount = 0;
    }
    TakeSize();
}

BeamShot::BeamShot(const BeamShot* prototype) : Shot(prototype) {
    TakeSize();
}

void BeamShot::TakeSize() {
    // The cast drops the fraction before the least size is added: a draw of 0.5 gives 7 + 16 = 23.
    const float s =
        static_cast<float>(static_cast<int32_t>(NextRandomValue() * kBeamSizeSpread) + kBeamSizeLeast);
    m_radius = s;
    for (float& h : m_halfExtents) h = s;
    // The record every instance shares takes the newest size: the spheres are only a touch test.
    if (m_spheres && m_sphereCount == kBeamSpheres) {
        // For a size of 20 the centres lie 10 behind and 10 ahead of the middle, each with a
        // radius of 10, so the two spheres meet at the segment's position.
        const float q = s / 4.0f, h = s / 2.0f;
        m_spheres[0] = CollisionSphere{{q, q, q}, {0.0f, 0.0f, -h}, h};
        m_spheres[1] = CollisionSphere{{q, q, q}, {0.0f, 0.0f, h}, h};
    }
    // A segment starts outside any stream; LaunchFromMount makes the links.
    m_newer = m_older = m_target = nullptr;
    m_targetId = 0;
}

BeamShot* BeamShot::AsSegment(BasicObject* object) const {
    // The kind test keeps flame and spline streams apart, and also tells a segment from the Wraith
    // or a victim, which the same links may name. It makes the cast valid.
    return object && object != this && object->m_kind == m_kind ? static_cast<BeamShot*>(object) : nullptr;
}

Shot** BeamShot::StreamHeadSlot() const {
    // This finds a slot just for a segment whose newer link is the Wraith itself. Callers must
    // therefore ask before they change m_newer.
    WraithWeapons* wraith = WraithOf(m_newer);
    if (!wraith) return nullptr;
    return m_kind == kKindFlameShot ? &wraith->m_flameShot : &wraith->m_splineShot;
}

void BeamShot::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t,
                               WeaponSpec* spec, BasicObject* owner) {
    Shot::LaunchFromMount(id, point, yaw, pitch, 0, spec, owner);
    // The third column of the orientation is the forward axis, so the base launch has to set the
    // pose first.
    for (int r = 0; r < 3; ++r) m_dir[r] = m_orientation.m[r][2];
    // StreamHeadSlot looks through m_newer, so the owner is stored before the slot is asked for.
    m_newer = owner;
    m_older = nullptr;
    m_target = nullptr;
    m_targetId = 0;
    Shot** head = StreamHeadSlot();
    if (!head) return;
    // The old head is read before the slot is overwritten; otherwise the rest of the stream would
    // be lost to the new segment.
    m_older = *head;
    *head = this;
    if (BeamShot* older = AsSegment(m_older)) {
        older->m_newer = this;
        // The new segment takes over the catch, so the stream goes on bending toward the same
        // object from its first tick.
        m_target = older->m_target;
        m_targetId = older->m_targetId;
    } else {
        m_older = nullptr;
        StreamStarted();
    }
}

void BeamShot::StepBy(const float* step) {
    for (int r = 0; r < 3; ++r) m_position[r] += step[r];
    const float floor = GetTerrainHeight(m_position[0], m_position[2]) + kLeastHeight;
    // The height is raised after the full step, so a segment follows rising ground instead of
    // ending on it.
    if (m_position[1] < floor) m_position[1] = floor;
    // Pose and spheres are renewed after the height is settled, or the collision test would use
    // the old place.
    UpdateOrientation();
    UpdateCollisionShape();
}

void BeamShot::Steer() {
    AimAtTarget();
    const float speed = Speed();
    const float step[3] = {m_dir[0] * speed, m_dir[1] * speed, m_dir[2] * speed};
    StepBy(step);
}

void BeamShot::AimAtTarget() {
    if (Holds(m_target, m_targetId)) {
        float aim[3];
        m_target->GetPosition(aim, OwnerView(this));
        const float d[3] = {aim[0] - m_position[0], aim[1] - m_position[1], aim[2] - m_position[2]};
        const float length = SqrtFloat(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A segment exactly on its aim point keeps its last direction, which also avoids a
        // division by zero.
        if (length > 0.0f) {
            for (int r = 0; r < 3; ++r) m_dir[r] = d[r] / length;
            m_yaw = static_cast<int16_t>(HeadingFromVector(m_dir[0], m_dir[2]) & 0x7ff);
        }
    }
}

void BeamShot::Detach() {
    if (BeamShot* newer = AsSegment(m_newer)) {
        // The newer neighbour, or the Wraith's slot when there is none, must forget this segment
        // before it is removed.
        newer->m_older = nullptr;
    } else if (Shot** head = StreamHeadSlot(); head && *head == this) {
        *head = nullptr;
    }
    // The segments that stay lose their catch and fly on along their last direction.
    for (BeamShot* s = AsSegment(m_newer); s; s = s->AsSegment(s->m_newer)) {
        s->m_target = nullptr;
        s->m_targetId = 0;
    }
}

void BeamShot::Move() {
    Steer();
    if (!IsInsideWorld() || IsExpired()) {
        // Detach needs the links that Remove clears, so it comes first.
        Detach();
        Remove();
        return;
    }
    Unregister(this);
    CollideWithNeighbours(m_position);
    if (ContactRecord* c = m_contacts) {
        BasicObject* other = c->m_other;
        // The point is copied out, so it stays good even if handling the hits lets go of the
        // record.
        const float point[3] = {c->m_point[0], c->m_point[1], c->m_point[2]};
        // One contact is dealt with in a tick, the first in the list: the other object is hit
        // first, then the segment.
        other->TakeHit(this, 0.0f, 0.0f, 0.0f, point);
        TakeHit(other, 0.0f, 0.0f, 0.0f, point);
        // A segment spent by the hit must not be registered again below.
        if (m_hitPoints <= 0) return;
        ReleaseContacts();
    }
    Register(this);
    // A segment that still leads to an older one, or to a victim, is not the free end of its
    // stream.
    if (!m_older) OldestMoved();
}

void BeamShot::HandleUniverseTick() {
    if (m_target && m_target->m_id != m_targetId) {
        // The caught object is gone: the whole stream lets go of it.
        m_target = nullptr;
        m_targetId = 0;
        for (BeamShot* s = AsSegment(m_newer); s; s = s->AsSegment(s->m_newer)) {
            s->m_target = nullptr;
            s->m_targetId = 0;
        }
        // The walk ends at the oldest segment, whose older link may still name the object that is
        // gone; that link is cut after the loop.
        BeamShot* last = this;
        for (BeamShot* s = AsSegment(m_older); s; s = s->AsSegment(s->m_older)) {
            s->m_target = nullptr;
            s->m_targetId = 0;
            last = s;
        }
        last->m_older = nullptr;
    }
    Move();
}

void BeamShot::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // A spent segment, or an object without hit points or an id, takes no part, so nothing is
    // drained or caught twice.
    if (!hitter || hitter->m_hitPoints == 0 || hitter->m_id == 0 || m_hitPoints <= 0) return;
    Drain(hitter);
    if (hitter != m_target) {
        // The catch spreads from here to the newer segments alone, as the older ones are about to
        // be removed or have already passed.
        for (BeamShot* s = this; s; s = s->AsSegment(s->m_newer)) {
            s->m_target = hitter;
            s->m_targetId = hitter->m_id;
        }
        Caught();
    }
    const float* at = contact ? contact : m_position;
    if (m_newer && !AsSegment(m_newer)) {
        // The newest segment burns on at the nozzle.
        Impact(at, hitter, 0);
        return;
    }
    if (BeamShot* newer = AsSegment(m_newer)) newer->m_older = hitter; // its beam now ends at the victim
    Impact(at, hitter, 0);
    Remove();
}

void BeamShot::Remove() {
    if (SideOfId(m_id) == gLocalPlayer && gLocalPlayer && !AsSegment(m_newer)) HeadRemoved();
    // The slot is cleared while m_newer is still set, since StreamHeadSlot finds the Wraith
    // through it.
    if (Shot** head = StreamHeadSlot(); head && *head == this) *head = nullptr;
    // The older link is kept aside because the next line clears it and the loop below starts from
    // it.
    BasicObject* older = m_older;
    m_newer = m_older = m_target = nullptr;
    m_targetId = 0;
    Mover::Remove();
    // The older part of the stream goes too, one segment after another.
    while (BeamShot* s = AsSegment(older)) {
        // The next link is read and then cut before the call, so each nested Remove finds no older
        // part and a long stream does not recurse.
        older = s->m_older;
        s->m_older = nullptr;
        s->Remove();
    }
}

void BeamShot::BeamPoints(float* start, float* head, float* tail, float* end) {
    if (m_drawnSpheres && m_sphereCount == kBeamSpheres) {
        for (int r = 0; r < 3; ++r) {
            head[r] = m_drawnSpheres[r];
            tail[r] = m_drawnSpheres[3 + r];
        }
    } else {
        for (int r = 0; r < 3; ++r) head[r] = tail[r] = m_drawnPosition[r];
    }
    for (int r = 0; r < 3; ++r) start[r] = head[r];
    if (BeamShot* newer = AsSegment(m_newer)) {
        const float* t = newer->m_drawnSpheres && newer->m_sphereCount == kBeamSpheres
                             ? newer->m_drawnSpheres + 3
                             : newer->m_position;
        // The newer segment ends at the midpoint of the same two sphere centres, so both pieces
        // share this point and the beam shows no gap.
        for (int r = 0; r < 3; ++r) start[r] = (t[r] + head[r]) * 0.5f;
    } else if (const WraithWeapons* weapons = WraithOf(m_newer)) {
        // The Wraith's nozzle: low in front of its turret.
        const auto* wraith = static_cast<const Mover*>(m_newer);
        Matrix34 turret;
        // The turret's matrix is relative to the body, so the body's pose is multiplied in before
        // the nozzle point is carried into the world.
        MultiplyMatrix34(&turret, &wraith->m_orientation, &weapons->m_turretMatrix);
        const float nozzle[3] = {0.0f, -wraith->m_halfExtents[1] / 2.0f, wraith->m_halfExtents[2] / 2.0f};
        Rotate(turret, nozzle, start);
    }
    for (int r = 0; r < 3; ++r) end[r] = tail[r];
    // With nothing living behind it, the beam ends at its own front sphere.
    if (!m_older || m_older->m_hitPoints <= 0) return;
    float other[3];
    if (BeamShot* older = AsSegment(m_older)) {
        const float* h = older->m_drawnSpheres && older->m_sphereCount == kBeamSpheres ? older->m_drawnSpheres
                                                                                       : older->m_position;
        for (int r = 0; r < 3; ++r) other[r] = h[r];
    } else {
        m_older->GetPosition(other, OwnerView(this));
    }
    for (int r = 0; r < 3; ++r) end[r] = (tail[r] + other[r]) * 0.5f;
}

void BeamShot::Draw() {
    Mover::Draw();
}
