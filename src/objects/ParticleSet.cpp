/*
 * Moves and draws one burst of points held in parallel arrays indexed by point number. Init fills
 * the leading slots from the shared random table, Update moves the points one tick and clears the
 * alive byte of a point that leaves the sphere, and Draw brings the survivors to view space and
 * files one polygon record for the whole set. The record points into the set's own arrays from
 * construction on, so they must stay in place while it can be drawn.
 */
#include "objects/ParticleSet.h"

#include <algorithm>
#include <cmath>

#include "frame/GameHeap.h"
#include "frame/SineTable.h"
#include "objects/ParticleSpray.h"
#include "render/FrameDrawer.h"
#include "render/ViewMatrix.h"
#include "world/RandomTable.h"

int32_t gParticleTableIndex = 0;

namespace {

constexpr float kDegreesToAngle = 5.688889f; // 2048 / 360
constexpr float kPointDrag = 0.99f;
// The private index reads four entries a point, so it goes back to 0 past 1020.
constexpr int32_t kLastIndex = kRandomTableSize - 4;

float* NewFloats(int32_t count) {
    return count > 0 ? static_cast<float*>(GameAlloc(static_cast<uint32_t>(count) * 3u * sizeof(float)))
                     : nullptr;
}

// Picks the angle at share r between two limits in degrees and wraps it into 0 to 2047. Limits of
// -90 and 90 with r 0.25 give -45 degrees, or -256 units, which the mask makes 1792.
int32_t AngleOf(float low, float high, float r) {
    return static_cast<int32_t>((low + (high - low) * r) * kDegreesToAngle) & 0x7ff;
}

} // namespace

ParticleSet::ParticleSet(int32_t capacity) : m_capacity(capacity > 0 ? capacity : 0) {
    m_local = NewFloats(m_capacity);
    m_velocity = NewFloats(m_capacity);
    m_transformed = NewFloats(m_capacity);
    m_alive = m_capacity > 0 ? static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(m_capacity))) : nullptr;
    if (!m_local || !m_velocity || !m_transformed || !m_alive) {
        // Without its arrays the set holds no points at all.
        GameFree(m_local);
        GameFree(m_velocity);
        GameFree(m_transformed);
        GameFree(m_alive);
        m_local = m_velocity = m_transformed = nullptr;
        m_alive = nullptr;
        m_capacity = 0;
    }
    for (int32_t i = 0; i < m_capacity; ++i) m_alive[i] = 0;
    m_record.flags = kPolyPointKind;
    // For points these two fields carry a flat float array and the alive bytes, so the record must
    // be read by its kind flag.
    m_record.vertices = reinterpret_cast<ScreenVertex**>(m_transformed);
    m_record.coords = reinterpret_cast<float*>(m_alive);
}

ParticleSet::ParticleSet(const ParticleSet* prototype) : ParticleSet(prototype->m_capacity) {
    m_drawFlags = prototype->m_drawFlags;
}

ParticleSet::~ParticleSet() {
    GameFree(m_local);
    GameFree(m_velocity);
    GameFree(m_transformed);
    GameFree(m_alive);
}

Art* ParticleSet::Clone() const {
    return new ParticleSet(this);
}

void ParticleSet::Init(const SprayParams& params) {
    // Colour and step are both 16.16: going from 16 to 80 in 64 ticks gives a step of 65536, one
    // palette index a tick. An end below the start gives a negative step.
    m_colour = params.colourStart << 16;
    // A colour time of 0 would divide by zero: the colour then stays at its start.
    m_colourStep = params.colourTime > 0
                       ? ((params.colourEnd << 16) - (params.colourStart << 16)) / params.colourTime
                       : 0;
    m_activeCount = params.pointCount < m_capacity ? params.pointCount : m_capacity;
    if (m_activeCount < 0) m_activeCount = 0;
    for (int32_t i = 0; i < m_activeCount; ++i) {
        const float* r = gRandomTable + gParticleTableIndex;
        const int32_t yaw = AngleOf(params.yawMin, params.yawMax, r[0]);
        const int32_t pitch = AngleOf(params.pitchMin, params.pitchMax, r[1]);
        const float start = params.startMin + (params.startMax - params.startMin) * r[2];
        const float speed = params.speedMin + (params.speedMax - params.speedMin) * r[3];
        // (0, 0, d) turned by the pitch and then the yaw.
        const float sy = SinOf(yaw), cy = CosOf(yaw), sp = SinOf(pitch), cp = CosOf(pitch);
        // The vector has length 1, so start and speed are distances in sphere radii.
        const float direction[3] = {sy * cp, -sp, cy * cp};
        for (int k = 0; k < 3; ++k) {
            m_local[3 * i + k] = start * direction[k];
            m_velocity[3 * i + k] = speed * direction[k];
        }
        m_alive[i] = 1;
        // The index moves on by one entry, not four, so the value behind this point's pitch sets
        // the next point's yaw, unless the index goes back to 0.
        if (++gParticleTableIndex > kLastIndex) gParticleTableIndex = 0;
    }
    for (int32_t i = m_activeCount; i < m_capacity; ++i) m_alive[i] = 0;
}

void ParticleSet::Update(int32_t sprayFlags, bool colourChanging) {
    for (int32_t i = 0; i < m_activeCount; ++i) {
        if (!m_alive[i]) continue;
        float* p = m_local + 3 * i;
        float* v = m_velocity + 3 * i;
        for (int k = 0; k < 3; ++k) p[k] += v[k];
        // A point that has gone keeps its slot, and its byte stays 0 until the next Init;
        // m_activeCount does not shrink.
        if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] >= 1.0f) {
            m_alive[i] = 0;
            continue;
        }
        if (sprayFlags & kSprayDrag)
            for (int k = 0; k < 3; ++k) v[k] *= kPointDrag;
    }
    if (colourChanging) m_colour += m_colourStep;
}

void ParticleSet::Draw() {
    if (m_activeCount == 0) return;
    Matrix34 m;
    MultiplyMatrix34(&m, &gViewMatrix, &m_modelMatrix);
    for (int32_t i = 0; i < m_activeCount; ++i) {
        if (!m_alive[i]) continue;
        const float* p = m_local + 3 * i;
        float* out = m_transformed + 3 * i;
        for (int r = 0; r < 3; ++r)
            out[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
    }
    // The count takes in dead points, whose transformed slots hold old coordinates; their alive
    // bytes tell them apart.
    m_record.vertexCount = m_activeCount;
    // The texture field carries the palette index itself, cast to a pointer, and must not be
    // followed as an address.
    m_record.texture = reinterpret_cast<const TextureImage*>(static_cast<uintptr_t>((m_colour >> 16) & 0xff));
    // The points stay inside the unit sphere of the set's own space: the pose's longest axis bounds them.
    const float position[3] = {m_modelMatrix.m[0][3], m_modelMatrix.m[1][3], m_modelMatrix.m[2][3]};
    float radius = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float x = m_modelMatrix.m[0][c], y = m_modelMatrix.m[1][c], z = m_modelMatrix.m[2][c];
        radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
    }
    FileObjectPolygons(&m_record, &m_record, position, radius);
}
