#pragma once
#include <cstdint>

#include "objects/BeamShot.h"
#include "world/ObjectKinds.h"

// A segment of the Wraith's spline stream (kind 3): it weaves from side to side as it flies (all but
// the oldest of a stream), and what it touches and leaves alive heals the Wraith by the damage it took.
// Drawn as a twisting three-sided tube along a curve through its neighbours.
class SplineShot : public BeamShot {
public:
    // With its own beam art; tools and tests may give any art.
    SplineShot();
    explicit SplineShot(Art* art) : BeamShot(kKindSplineShot, art) {}
    explicit SplineShot(const SplineShot* prototype) : BeamShot(prototype) {}
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    void Steer() override;
    void Draw() override;

    float m_weaveSide = 0.0f;
    float m_weaveUp = 0.0f;
    int16_t m_weavePeriod = 4;
    int32_t m_weaveSign = 1;

protected:
    void Drain(BasicObject* victim) override;
    void Caught() override;
};

BasicObject* MakeSplineShotPrototype(int16_t modelIndex);
BasicObject* CopySplineShot(const BasicObject* prototype);
