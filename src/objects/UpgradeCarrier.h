#pragma once
#include <cstdint>

#include "world/Mover.h"

struct Upgrade;

// The craft that lowers a bought building from the sky: it descends along a random curve with the
// building hanging under it, rocks on the slow last stretch, and once let go turns away, climbs back
// to where it came from and leaves. It takes no orders, tests no collisions and cannot be targeted.
class UpgradeCarrier : public Mover {
public:
    static constexpr float kRadius = 2048.0f;

    UpgradeCarrier(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Art* art);
    explicit UpgradeCarrier(const UpgradeCarrier* prototype);

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Remove() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;
    void Move() override;

    float m_verticalSpeed = 0.0f;
    float m_startHeight = 0.0f;
    int16_t m_wantYaw = 0;
    int16_t m_turnRate = 0;
    int16_t m_rockAmplitude = 0;
    int32_t m_rockCount = 0;
    int32_t m_released = 0;
    int32_t m_placeTick = 0;
    int32_t m_engineChannel = 0;
    Upgrade* m_upgrade = nullptr;
    float m_curve[4][3] = {};
    int32_t m_upgradeReference = -1; // (citadel index << 16) | slot between loading and relinking

private:
    void StartEngine();
    void Rock();
};

// The upgrade a saved reference names, or null when it names no citadel, slot or upgrade.
Upgrade* UpgradeOfReference(int32_t reference);
