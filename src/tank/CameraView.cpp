/*
 * Holds what all cameras share: a shake lasting sixteen ticks, placing the eye clear of the
 * ground, and turning a finished pose into the frame's view state. StartShake stores the vector
 * and its tick, and GetShakeOffset scales it on each call, leaving the adding to the caller.
 * Publish reads m_eye, m_pitch and m_yaw as they stand, so every change to the pose, the terrain
 * clamp included, has to come before it.
 */
#include "tank/CameraView.h"

#include <cmath>

#include "frame/Display.h"
#include "frame/SineTable.h"
#include "render/Terrain.h"
#include "render/ViewMatrix.h"
#include "tank/IForceKit.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

void SetVector3(float* vector, float x, float y, float z) {
    vector[0] = x;
    vector[1] = y;
    vector[2] = z;
}

CameraView::CameraView() : m_shake{0.0f, 0.0f, 0.0f}, m_shakeStart(-1) {}

void CameraView::StartShake(const float* vector) {
    // The value -1 means no shake. GetShakeOffset restores it once the time is up, so a camera
    // nobody polls stays in its old shake.
    if (m_shakeStart != -1) return;
    m_shakeStart = gCurrentTick;
    SetVector3(m_shake, vector[0], vector[1], vector[2]);
    if (gIForceBound) {
        const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
        StartStickBuffeting(static_cast<int32_t>(length * 0.5f));
    }
}

float ShakeFactor(int32_t elapsed) {
    // Rises, swings to minus the whole vector at the middle, and comes back.
    const float b = elapsed < 8 ? elapsed * 0.125f : (8 - elapsed) * 0.125f + 1.0f;
    // 1536 of the table's 2048 steps is three quarters of a turn. At elapsed 4, b is 0.5 and the
    // factor about 0.5; at 8, b is 1 and the sine is -1.
    return std::sqrt(b) * gSinTable[static_cast<int32_t>(b * 1536.0f) & 0x7ff];
}

int32_t CameraView::GetShakeOffset(float* out) {
    if (m_shakeStart == -1) return 0;
    const int32_t elapsed = gCurrentTick - m_shakeStart;
    if (elapsed >= kShakeTicks) {
        m_shakeStart = -1;
        SetVector3(out, 0.0f, 0.0f, 0.0f);
        if (gIForceBound) StopStickBuffeting();
        return 0;
    }
    const float f = ShakeFactor(elapsed);
    SetVector3(out, f * m_shake[0], f * m_shake[1], f * m_shake[2]);
    return 1;
}

void CameraView::KeepAboveTerrain() {
    if (!IsInsideWorldEdges(m_eye[0], m_eye[2])) return;
    const float h = GetTerrainHeight(m_eye[0], m_eye[2]) + kEyeClearance;
    if (h > m_eye[1]) m_eye[1] = h;
}

void CameraView::PlaceEyeAround(const float* origin, const float* offset, float clearance) {
    const float cp = CosOf(m_pitch), sp = SinOf(m_pitch);
    // Pitch comes first: the yaw below then turns the pitched depth pz and leaves the height py
    // alone.
    const float py = cp * offset[1] - sp * offset[2], pz = sp * offset[1] + cp * offset[2];
    const float cy = CosOf(m_yaw), sy = SinOf(m_yaw);
    m_eye[0] = origin[0] + cy * offset[0] + sy * pz;
    m_eye[1] = origin[1] + py;
    m_eye[2] = origin[2] - sy * offset[0] + cy * pz;
    const float h = GetTerrainHeight(m_eye[0], m_eye[2]) + clearance;
    if (m_eye[1] < h) m_eye[1] = h;
}

void CameraView::Publish(int16_t roll, int16_t spriteRoll, bool setAxisFlag) {
    SetSpriteRoll(spriteRoll);
    BuildViewPyramid(&gViewPyramid, m_eye, roll, m_pitch, m_yaw, static_cast<float>(gViewDistance));
    BuildViewMatrix(&gViewMatrix, m_eye, roll, m_pitch, m_yaw);
    if (setAxisFlag) SetViewAxisFlag(m_yaw);
    GetSquaresInViewCone(m_eye[0], m_eye[2], m_yaw);
}
