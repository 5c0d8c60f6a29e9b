/*
 * Poses a placed object and derives its world collision spheres and the parent matrix of its wreck
 * pieces from that pose. With art present, UpdateOrientation must run before UpdateCollisionShape
 * after a move or turn, because PoseMatrix then returns the stored matrix instead of computing a
 * new one.
 */
#include "world/StaticObject.h"

#include "render/Art.h"
#include "world/Mover.h"
#include "world/WorldEvents.h"

Matrix34 StaticObject::PoseMatrix() const {
    if (m_art) return m_art->m_modelMatrix;
    Matrix34 m;
    MakePoseMatrix(&m, m_yaw, m_pitch, m_roll, m_position);
    return m;
}

void StaticObject::UpdateOrientation() {
    if (m_art) MakePoseMatrix(&m_art->m_modelMatrix, m_yaw, m_pitch, m_roll, m_position);
}

void StaticObject::UpdateCollisionShape() {
    if (!m_worldSpheres) return;
    const Matrix34 m = PoseMatrix();
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        // Each centre is rotated, then shifted by column 3; sphere 2 fills floats 6 to 8.
        const float* c = m_spheres[i].m_centre;
        for (int r = 0; r < 3; ++r)
            m_worldSpheres[3 * i + r] = m.m[r][0] * c[0] + m.m[r][1] * c[1] + m.m[r][2] * c[2] + m.m[r][3];
    }
}

void StaticObject::SpawnFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed,
                                  float extra) {
    ThrowFragments(count, records, xSpeed, ySpeed, extra, 0);
}

void StaticObject::ThrowFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed,
                                  float, int32_t launchFlags) {
    const Matrix34 parent = PoseMatrix();
    Events().ThrowWreckPieces(this, &parent, count, records, xSpeed, ySpeed, launchFlags, true);
}

void StaticObject::Draw() {
    if (m_art) m_art->Draw();
}
