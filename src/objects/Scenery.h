#pragma once
#include <cstdint>

#include "objects/Structure.h"

// A destructible building of the landscape (kind 119): it burns and dies as any structure, but its
// hit points and armour come from its subtype's record and its fragments are always its own model's,
// whichever side holds it.
class Scenery : public Structure {
public:
    static constexpr int32_t kSubtypes = 4;

    Scenery(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
            const PointList& aimPoints, const PointList& firePoints, Art* art, int32_t subtype);
    explicit Scenery(const Scenery* prototype);

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    int32_t GetMaxHitPoints() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    int32_t GetModelIndex(int32_t side) const override;

    int32_t m_subtype = 0;
};
