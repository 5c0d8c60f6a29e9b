#include "units/WraithReadings.h"

#include <cmath>

#include "world/BasicObject.h"

namespace {
constexpr float kCrushMoveSq = 1000.0f;
constexpr int32_t kCrushTurn = 10;
constexpr int32_t kFullTurn = 2048;

// The yaw step of the last tick as a signed turn the short way round, so that a small turn across
// north reads small.
int32_t SignedTurn(int16_t step) {
    const int32_t half = kFullTurn / 2;
    return ((step + half) % kFullTurn + kFullTurn) % kFullTurn - half;
}
} // namespace

// Both readings come from the Wraith's last shared pose step (its state record or the prediction
// every machine runs between records), never from the owning machine's own driving, so that every
// machine sees the same values.
float WraithSpeed(const BasicObject* wraith) {
    const auto* w = dynamic_cast<const WraithPoseStep*>(wraith);
    if (!w) return 0.0f;
    const float dx = w->m_stateDelta[0], dz = w->m_stateDelta[2];
    return std::sqrt(dx * dx + dz * dz);
}

int32_t WraithMovedFast(const BasicObject* wraith) {
    const auto* w = dynamic_cast<const WraithPoseStep*>(wraith);
    if (!w) return 0;
    const float dx = w->m_stateDelta[0], dz = w->m_stateDelta[2];
    return dx * dx + dz * dz > kCrushMoveSq || SignedTurn(w->m_stateDeltaYaw) > kCrushTurn ? 1 : 0;
}
