#include <cmath>

#include "frame/SineTable.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/VehicleCameras.h"
#include "tank/Wraith.h"
#include "world/BasicObject.h"
#include "world/LineTests.h"
#include "world/ObjectKinds.h"

namespace {

constexpr float kTowerDeployReach = 5000.0f;
constexpr float kWraithDeployReach = 3700.0f;
constexpr float kWraithAimReach = 7000.0f;
constexpr float kTowerAimReach = 10000.0f;
constexpr float kCellSize = 512.0f;
// The aim goes lower by a degree at a time, from half a degree below the gun, until it finds
// explored ground.
constexpr float kFirstLowering = 2.8444445f;
constexpr float kLoweringStep = 11.377778f;
constexpr int32_t kLoweringTries = 20;

// The citadel turret the side mans instead of its Wraith, or null.
BasicObject* MannedTower(HumanPlayer* side) {
    BasicObject* v = side->m_vehicle;
    return v && v != side->m_wraith && v->m_kind == kKindCitadelTurret ? v : nullptr;
}

void Ahead(const float* from, int32_t yaw, float reach, float* x, float* z) {
    *x = from[0] + reach * SinOf(yaw);
    *z = from[2] + reach * CosOf(yaw);
}

} // namespace

int32_t GetDeployPoint(float* x, float* z) {
    HumanPlayer* side = LocalHumanSide();
    if (!side || !side->m_wraith || side->m_wraith->m_hitPoints <= 0) return 0;
    if (MannedTower(side)) {
        const CameraView* camera = gCurrentCamera;
        if (!camera || camera->m_kind != kAttachedView) return 0;
        float hit[3];
        if (CastAimRay(camera->m_eye, camera->m_pitch, camera->m_yaw, hit)) {
            *x = hit[0];
            *z = hit[2];
        } else {
            Ahead(camera->m_eye, camera->m_yaw, kTowerDeployReach, x, z);
        }
        return 1;
    }
    // The Wraith view sits on the gun and looks along it.
    if (!gMountedView) return 0;
    Ahead(gMountedView->m_eye, gMountedView->m_yaw, kWraithDeployReach, x, z);
    return 1;
}

int32_t GetGroundAimPoint(float* x, float* z) {
    HumanPlayer* side = LocalHumanSide();
    const CameraView* camera = gCurrentCamera;
    if (!side || !camera) return 0;
    int32_t pitch, yaw;
    float reach;
    if (MannedTower(side)) {
        pitch = camera->m_pitch;
        yaw = camera->m_yaw;
        reach = kTowerAimReach;
    } else if (auto* wraith = dynamic_cast<Wraith*>(side->m_wraith)) {
        // Along the drawn gun: its pitch, and the hull's drawn yaw turned by the drawn turret.
        pitch = wraith->m_drawnGunPitch;
        yaw = wraith->m_drawnYaw + wraith->m_drawnTurretYaw;
        reach = kWraithAimReach;
    } else {
        return 0;
    }
    for (int32_t attempt = 0; attempt <= kLoweringTries; ++attempt) {
        const float lowering =
            attempt == 0 ? 0.0f : kFirstLowering + kLoweringStep * static_cast<float>(attempt - 1);
        float hit[3];
        if (!CastRayToDistance(camera->m_eye, pitch + static_cast<int32_t>(lowering), yaw, reach, hit))
            continue;
        // The middle of the 512-unit cell hit.
        const float cx = std::floor(hit[0] / kCellSize) * kCellSize + kCellSize / 2.0f;
        const float cz = std::floor(hit[2] / kCellSize) * kCellSize + kCellSize / 2.0f;
        if (!IsExploredAt(cx, cz)) continue;
        *x = cx;
        *z = cz;
        return 1;
    }
    return 0;
}
