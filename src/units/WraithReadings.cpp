#include "units/WraithReadings.h"

#include <cmath>

#include "tank/CameraMount.h"
#include "world/BasicObject.h"

namespace {
constexpr float kCrushMoveSq = 1000.0f;
constexpr int32_t kCrushTurn = 10;
} // namespace

float WraithSpeed(const BasicObject* wraith) {
    const auto* mount = dynamic_cast<const CameraMount*>(wraith);
    if (!mount) return 0.0f;
    const float vx = mount->VelocityX(), vz = mount->VelocityZ();
    return std::sqrt(vx * vx + vz * vz);
}

int32_t WraithMovedFast(const BasicObject* wraith) {
    const auto* mount = dynamic_cast<const CameraMount*>(wraith);
    if (!mount) return 0;
    const float vx = mount->VelocityX(), vz = mount->VelocityZ();
    return vx * vx + vz * vz > kCrushMoveSq || mount->TurnRate() > kCrushTurn ? 1 : 0;
}
