#include "tank/Wraith.h"

#include "world/ModelArt.h"

namespace {

constexpr int32_t kLeanWholeFrom = -112;
constexpr int32_t kLeanNoneBelow = -284;
constexpr float kLeanFade = 0.0058479533f; // 1/171

const Matrix34 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

const ModelArt* HeadPart(const Art* art) {
    const auto* hull = dynamic_cast<const ModelArt*>(art);
    return hull ? hull->m_firstChild : nullptr;
}

} // namespace

// A Wraith whose model has no head or gun part carries its cameras on the hull.
const Matrix34* Wraith::HeadMatrix() const {
    const ModelArt* head = HeadPart(m_art);
    return head ? &head->m_modelMatrix : &kIdentity;
}

const Matrix34* Wraith::GunMatrix() const {
    const ModelArt* head = HeadPart(m_art);
    return head && head->m_firstChild ? &head->m_firstChild->m_modelMatrix : &kIdentity;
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
