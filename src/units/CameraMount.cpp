#include "units/CameraMount.h"

#include "render/Art.h"
#include "render/ModelArt.h"
#include "world/Mover.h"

namespace {

const Matrix34 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

const ModelArt* HeadPart(const Art* art) {
    const auto* hull = dynamic_cast<const ModelArt*>(art);
    return hull ? hull->m_firstChild : nullptr;
}

} // namespace

const Matrix34* ModelHeadMatrix(const Art* art) {
    const ModelArt* head = HeadPart(art);
    return head ? &head->m_modelMatrix : &kIdentity;
}

const Matrix34* ModelGunMatrix(const Art* art) {
    const ModelArt* head = HeadPart(art);
    return head && head->m_firstChild ? &head->m_firstChild->m_modelMatrix : &kIdentity;
}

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
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m->m[i][0] * p[0] + m->m[i][1] * p[1] + m->m[i][2] * p[2] + m->m[i][3];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}
