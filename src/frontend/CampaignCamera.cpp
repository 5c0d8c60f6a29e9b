/*
 * Keeps an eye position and three angles, and writes the shared gViewMatrix anew after each
 * change, so the camera changed last decides the view. StartGlide only stores the differences to
 * the target; repeated StepGlide calls then add them in proportion to the time gone.
 */
#include "frontend/CampaignCamera.h"

#include "render/ViewMatrix.h"

namespace {

constexpr int32_t kAngleMask = 0x7ff;
constexpr int32_t kHalfTurn = 1024;
constexpr int32_t kWholeTurn = 2048;

} // namespace

void CampaignCamera::Set(float x, float y, float z, int16_t yaw, int16_t pitch, int16_t roll) {
    m_eye[0] = x;
    m_eye[1] = y;
    m_eye[2] = z;
    m_yaw = yaw;
    m_pitch = pitch;
    m_roll = roll;
    Rebuild();
}

void CampaignCamera::Turn(int32_t yawStep, int32_t pitchStep) {
    // The mask also wraps negative sums: 10 with a step of -20 becomes 2038.
    m_yaw = static_cast<int16_t>((m_yaw + yawStep) & kAngleMask);
    m_pitch = static_cast<int16_t>((m_pitch + pitchStep) & kAngleMask);
    Rebuild();
}

void CampaignCamera::MoveEye(float dx, float dy, float dz) {
    m_eye[0] += dx;
    m_eye[1] += dy;
    m_eye[2] += dz;
    Rebuild();
}

void CampaignCamera::Rebuild() const {
    // The angles go in as roll, pitch, yaw, the reverse of the order Set takes.
    BuildViewMatrix(&gViewMatrix, m_eye, m_roll, m_pitch, m_yaw);
    SetViewAxisFlag(m_yaw);
}

void CampaignCamera::StartGlide(const float target[3], int16_t roll, int16_t pitch, int16_t yaw,
                                int32_t durationMs) {
    for (int32_t i = 0; i < 3; ++i) m_eyeChange[i] = target[i] - m_eye[i];
    m_rollChange = static_cast<int16_t>(roll - m_roll);
    m_pitchChange = static_cast<int16_t>(pitch - m_pitch);
    int32_t yawChange = yaw - m_yaw;
    // Going from 100 to 1900 is a change of 1800, which becomes -248.
    if (yawChange > kHalfTurn) yawChange -= kWholeTurn;
    m_yawChange = static_cast<int16_t>(yawChange);
    m_moveElapsed = 0;
    m_moveDuration = durationMs;
    m_moveState = kCameraGliding;
}

int32_t CampaignCamera::StepGlide(int32_t elapsedMs, bool finish) {
    if (m_moveState != kCameraGliding) return m_moveState;
    // The last step is cut to the time left, so the fractions add up to one: with 950 of 1000 ms
    // gone, 100 more counts as 50.
    if (finish || m_moveElapsed + elapsedMs > m_moveDuration) elapsedMs = m_moveDuration - m_moveElapsed;
    m_moveElapsed += elapsedMs;
    // A glide of no length arrives at once.
    const float f =
        m_moveDuration > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(m_moveDuration) : 1.0f;
    for (int32_t i = 0; i < 3; ++i) m_eye[i] += m_eyeChange[i] * f;
    m_roll = static_cast<int16_t>(m_roll + static_cast<int32_t>(f * m_rollChange));
    m_pitch = static_cast<int16_t>(m_pitch + static_cast<int32_t>(f * m_pitchChange));
    m_yaw = static_cast<int16_t>(m_yaw + static_cast<int32_t>(f * m_yawChange));
    Rebuild();
    if (m_moveElapsed < m_moveDuration) return m_moveState;
    // kGlideEnded is returned once; later calls give kCameraAtRest.
    m_moveState = kCameraAtRest;
    return kGlideEnded;
}
