#pragma once
#include <cstdint>

#include "world/Mover.h"

class Player;

// The killer-satellite strike (kind 11): a beam 10000 units tall that comes down onto a point, burns a
// crater of 500 where its lower end meets the ground, harms everything it touches each tick while it
// sinks, narrows as it sinks and vanishes once its middle is below the ground. Nothing can hurt it.
// Its position is the beam's middle.
class KsatStrike : public Mover {
public:
    static constexpr float kHeight = 10000.0f;
    static constexpr float kHalfHeight = 5000.0f; // the centre offset's height
    static constexpr float kWidth = 1000.0f;
    static constexpr float kFallSpeed = 300.0f;
    static constexpr float kSinkSpeed = 150.0f;
    static constexpr int32_t kCraterSize = 500;

    KsatStrike();
    explicit KsatStrike(const KsatStrike* prototype);

    void Remove() override;
    void TakeHit(BasicObject*, float, float, float, const float*) override {}
    void HandleUniverseTick() override;
    void Move() override;

    // The beam's width now: 0 up high, 1000 when its lower end meets the ground.
    float Width() const;

    uint8_t m_live = 1;
};

// Calls a strike down on (x, z) for the side: it starts 10000 above the ground there, with its lower end
// 5000 above it. A point outside the world calls nothing down. The strike made, or null.
KsatStrike* LaunchKsatStrike(Player& side, float x, float z);
