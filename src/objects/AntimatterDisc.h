#pragma once
#include <cstdint>

#include "objects/Shot.h"

// The Wraith's disc (kind 19): it skims 150 units above the ground, turning as it goes and slowing down,
// and bounces off the rises it meets, each bounce keeping less of its upward speed.
class AntimatterDisc : public Shot {
public:
    static constexpr float kSkimHeight = 150.0f;
    static constexpr float kFirstBounceCap = 22.0f;
    static constexpr float kBounceKeep = 0.75f;
    static constexpr float kBounceDraw = 10.0f; // a bounce adds (int)(r x 10): up to 9
    static constexpr float kDrag = 0.987f;
    static constexpr float kFall = 1.6f;
    static constexpr int32_t kTurnPerTick = 184;
    static constexpr int32_t kSteepestPitch = -256;
    static constexpr int32_t kSpreadInFire = 17; // yaw units either way in continuous fire

    AntimatterDisc(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Art* art);
    explicit AntimatterDisc(const AntimatterDisc* prototype);

    void ApplyGravity() override;
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    // The disc keeps its own spin and never turns to its flight.
    void AlignToVelocity() override {}

    float m_bounceCap = kFirstBounceCap;
};

BasicObject* CopyAntimatterDisc(const BasicObject* prototype);
