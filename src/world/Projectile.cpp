/*
 * Flies an object one tick at a time and works out where to draw it. A launch sets the pose,
 * velocity and spin; each Move then applies gravity, takes the step, trades hits with whatever was
 * touched and tests the ground last. Leaving the world or running out of hit points ends the tick
 * before the object is registered again. Draw works on a separate drawn pose, shifted along the
 * velocity in a network game.
 */
#include "world/Projectile.h"

#include "render/Art.h"
#include "render/Terrain.h"
#include "world/ContactRecord.h"
#include "world/MissionLink.h"
#include "world/NormalizeVector.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

void Projectile::PlaceFlying(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    BasicObject::Place(id, position, yaw, pitch, roll);
    SnapDrawnPose();
    m_lastDrawTick = 0;
    UpdateModelMatrix();
    UpdateModelSpheres();
}

void Projectile::Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                        float speed) {
    PlaceFlying(id, position, yaw, pitch, roll);
    // The velocity runs along the third column of the orientation, so the pose has to be set
    // before this.
    for (int r = 0; r < 3; ++r) m_velocity[r] = speed * m_orientation.m[r][2];
    m_yawSpin = m_pitchSpin = m_rollSpin = 0;
    ReleaseContacts();
}

void Projectile::LaunchWithVelocity(int32_t id, const float* position, int32_t yaw, int32_t pitch,
                                    int32_t roll, float xSpeed, float ySpeed, float zSpeed, int32_t yawSpin,
                                    int32_t pitchSpin, int32_t rollSpin) {
    m_velocity[0] = xSpeed;
    m_velocity[1] = ySpeed;
    m_velocity[2] = zSpeed;
    m_yawSpin = static_cast<int16_t>(yawSpin);
    m_pitchSpin = static_cast<int16_t>(pitchSpin);
    m_rollSpin = static_cast<int16_t>(rollSpin);
    PlaceFlying(id, position, yaw, pitch, roll);
    ReleaseContacts();
}

void Projectile::Advance() {
    for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
    // Angles count 2048 to a turn. Roll and pitch are held in -1023..1024, so 1000 plus a spin of
    // 100 becomes 1100 and is stored as -948; yaw stays in 0..2047.
    int32_t roll = (m_roll + m_rollSpin) & 0x7ff;
    m_roll = static_cast<int16_t>(roll > 1024 ? roll - 2048 : roll);
    int32_t pitch = (m_pitch + m_pitchSpin) & 0x7ff;
    m_pitch = static_cast<int16_t>(pitch > 1024 ? pitch - 2048 : pitch);
    m_yaw = static_cast<int16_t>((m_yaw + m_yawSpin) & 0x7ff);
    UpdateOrientation();
    UpdateCollisionShape();
}

void Projectile::Move() {
    // Saved before the step, because the neighbour test needs the point where this tick's path
    // began.
    const float previous[3] = {m_position[0], m_position[1], m_position[2]};
    ApplyGravity();
    Advance();
    if (!IsInsideWorld()) {
        Remove();
        return;
    }
    // The early returns below skip Register, so a spent object stays out.
    Unregister(this);
    CollideWithNeighbours(previous);
    // A contact strikes both ways, the other object first. The hit points are tested after each
    // pair: an object spent on one contact must not strike the next, and the list may be gone by
    // then, so c must not be read again.
    for (ContactRecord* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        c->m_other->TakeHit(this, m_velocity[0], m_velocity[1], m_velocity[2], c->m_point);
        TakeHit(c->m_other, 0.0f, 0.0f, 0.0f, c->m_point);
        if (m_hitPoints == 0) {
            ReleaseContacts(); // normally Remove has done it already
            return;
        }
    }
    ReleaseContacts();
    float normal[3];
    if (HitTerrain(normal)) {
        OnTerrainHit(normal);
        if (m_hitPoints == 0) return;
    }
    Register(this);
}

namespace {

// A point exactly at ground height is not in the ground. The world point is written in either
// case.
bool InGround(const Matrix34& m, const float* local, float* world) {
    for (int r = 0; r < 3; ++r)
        world[r] = m.m[r][0] * local[0] + m.m[r][1] * local[1] + m.m[r][2] * local[2] + m.m[r][3];
    return GetTerrainHeight(world[0], world[2]) > world[1];
}

} // namespace

int32_t Projectile::HitTerrain(float* normal) {
    const float ex = m_halfExtents[0], ey = m_halfExtents[1], ez = m_halfExtents[2];
    const float box[9][3] = {{-ex, -ey, -ez}, {-ex, -ey, ez}, {ex, -ey, -ez}, {ex, -ey, ez}, {0, -ey, 0},
                             {-ex, ey, -ez},  {-ex, ey, ez},  {ex, ey, -ez},  {ex, ey, ez}};
    float world[3];
    int32_t first = -1;
    float firstPoint[3] = {0.0f, 0.0f, 0.0f};
    // The box is a cheap first test that stops at the first buried point; the spheres are looked
    // at only after it finds one.
    for (int p = 0; p < 9 && first < 0; ++p) {
        if (InGround(m_orientation, box[p], world)) {
            first = p;
            for (int i = 0; i < 3; ++i) firstPoint[i] = world[i];
        }
    }
    if (first < 0) return 0;
    float n[3];
    if (m_sphereCount == 0 || !m_spheres) {
        GetTerrainNormal(n, firstPoint[0], firstPoint[2]);
        NormalizeVector(normal, n);
        return 1;
    }
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int32_t hits = 0;
    static const float kSigns[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1},
                                       {-1, 1, -1},  {-1, 1, 1},  {1, 1, -1},  {1, 1, 1}};
    for (int16_t s = 0; s < m_sphereCount; ++s) {
        const CollisionSphere& sphere = m_spheres[s];
        for (const auto& sign : kSigns) {
            float corner[3];
            for (int i = 0; i < 3; ++i) corner[i] = sphere.m_centre[i] + sign[i] * sphere.m_halfExtents[i];
            if (InGround(m_orientation, corner, world)) {
                // The normals under all buried corners are summed, so ground that buries more
                // corners weighs more in the result.
                GetTerrainNormal(n, world[0], world[2]);
                for (int i = 0; i < 3; ++i) sum[i] += n[i];
                ++hits;
            }
        }
    }
    // The outer box can dip into the ground while the corners of the spheres' boxes stay clear;
    // that is a miss, and normal is left unwritten.
    if (hits == 0) return 0;
    NormalizeVector(normal, sum);
    return 1;
}

void Projectile::Draw() {
    SnapDrawnPose();
    if (gNetworkGame) {
        // With gFrameTick 105, gAllowedTick 100 and a lag of 2.6, the cast cuts 102.6 to 102 and n
        // is 3: the object is drawn three steps ahead. A negative n draws it behind.
        const int32_t n =
            gFrameTick - static_cast<int32_t>(static_cast<float>(gAllowedTick) + gTickLagSmoothed);
        for (int i = 0; i < 3; ++i)
            m_drawnPosition[i] = m_position[i] + static_cast<float>(n) * m_velocity[i];
        m_drawnYaw = static_cast<int16_t>(m_yaw + n * m_yawSpin);
        m_drawnPitch = static_cast<int16_t>(m_pitch + n * m_pitchSpin);
        m_drawnRoll = static_cast<int16_t>(m_roll + n * m_rollSpin);
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
    if (m_art) m_art->Draw();
}
