/*
 * Flies a short-lived burst through the world, with a point set as its art. Start stores the
 * burst's parameters, fills the set and places the object; after that the tick handler moves both
 * until the life runs out or the object leaves the world, and Draw passes the pose on.
 */
#include "objects/ParticleSpray.h"

#include "objects/ParticleSet.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kSprayObjectFlags = 0xc20;
constexpr float kSprayDragFactor = 0.99f;
constexpr float kSprayFall = 0.7f;

} // namespace

ParticleSpray::ParticleSpray() : Mover(nullptr, 0.0f, nullptr, 0, new ParticleSet(kSprayPoints)) {
    m_kind = kKindParticleSpray;
    m_flags |= kSprayObjectFlags;
}

ParticleSpray::ParticleSpray(const ParticleSpray* prototype) : Mover(prototype) {}

ParticleSet* ParticleSpray::Points() const {
    return static_cast<ParticleSet*>(m_art);
}

void ParticleSpray::Start(int32_t id, const float* position, const float* velocity, float size,
                          const SprayParams& params, int32_t yaw, int32_t pitch, int32_t roll) {
    m_startTick = gCurrentTick;
    for (int i = 0; i < 3; ++i) m_velocity[i] = velocity[i];
    m_radius = size;
    for (float& e : m_halfExtents) e = size;
    m_sprayFlags = params.flags;
    m_life = params.life;
    m_colourTime = params.colourTime;
    if (ParticleSet* points = Points()) points->Init(params);
    Place(id, position, yaw, pitch, roll);
}

void ParticleSpray::HandleUniverseTick() {
    // A spray started at tick 100 with a life of 50 still runs at tick 149 and goes at 150.
    if (!(m_startTick + m_life > gCurrentTick)) {
        Remove();
        return;
    }
    for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
    if (m_sprayFlags & kSprayDrag)
        for (float& v : m_velocity) v *= kSprayDragFactor;
    // The fall is added after the move and the drag, so it first shows in the next tick's move.
    if (m_sprayFlags & kSprayGravity) m_velocity[1] -= kSprayFall;
    if (ParticleSet* points = Points())
        points->Update(m_sprayFlags, gCurrentTick < m_startTick + m_colourTime);
    if (!IsInsideWorld()) {
        Remove();
        return;
    }
    Unregister(this);
    Register(this);
}

// The art matrix is the spray's turn scaled by its size, so the points' unit sphere fills the spray.
void ParticleSpray::Draw() {
    for (int i = 0; i < 3; ++i) m_drawnPosition[i] = m_position[i];
    if (!m_art) return;
    Matrix34& m = m_art->m_modelMatrix;
    MakePoseMatrix(&m, m_yaw, m_pitch, m_roll, m_position);
    // The fourth column holds the position and stays unscaled.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= m_radius;
    m_art->Draw();
}
