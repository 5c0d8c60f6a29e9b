#include "tank/Wraith.h"

namespace {

constexpr int32_t kLeanWholeFrom = -112;
constexpr int32_t kLeanNoneBelow = -284;
constexpr float kLeanFade = 0.0058479533f; // 1/171

} // namespace

const Matrix34* Wraith::HeadMatrix() const {
    return ModelHeadMatrix(m_art);
}

const Matrix34* Wraith::GunMatrix() const {
    return ModelGunMatrix(m_art);
}

void Wraith::GetCollisionCentre(float* out) const {
    for (int i = 0; i < 3; ++i) out[i] = m_collisionCentre[i];
}

int16_t Wraith::GetLeanRoll() const {
    if (m_gunPitch >= kLeanWholeFrom) return m_lean;
    if (m_gunPitch < kLeanNoneBelow) return 0;
    return static_cast<int16_t>(static_cast<float>(m_lean) * static_cast<float>(-113 - m_gunPitch) *
                                kLeanFade);
}
