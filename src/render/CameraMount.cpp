/*
 * Finds a vehicle's camera mount and hull pose, and carries points through a pose. The hull pose
 * is the art's model matrix, or is built from the drawn angles and position without art.
 */
#include "render/CameraMount.h"

#include "render/Art.h"
#include "world/Mover.h"

void CameraMount::GetCollisionCentre(float* out) const {
    out[0] = out[1] = out[2] = 0.0f;
}

CameraMount* MountOf(Mover* vehicle) {
    return dynamic_cast<CameraMount*>(vehicle);
}

void HullMatrix(const Mover* vehicle, Matrix34* out) {
    if (vehicle->m_art) {
        CopyMatrix34(out, &vehicle->m_art->m_modelMatrix);
        return;
    }
    MakePoseMatrix(out, vehicle->m_drawnYaw, vehicle->m_drawnPitch, vehicle->m_drawnRoll,
                   vehicle->m_drawnPosition);
}

void TransformPoint(const Matrix34* m, const float* p, float* out) {
    // Built apart, so out may be the same array as p.
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m->m[i][0] * p[0] + m->m[i][1] * p[1] + m->m[i][2] * p[2] + m->m[i][3];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}
