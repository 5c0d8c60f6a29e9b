#pragma once
#include <cstdint>

#include "objects/Shot.h"

// What every missile does at its end: on the ground it throws an impact spray and, off water and lava,
// bursts and leaves a small crater.
class MissileBase : public Shot {
public:
    MissileBase(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                Art* art)
        : Shot(halfExtents, radius, spheres, sphereCount, art) {}
    explicit MissileBase(const MissileBase* prototype) : Shot(prototype) {}

    void OnTerrainHit(const float* normal) override;
    void Impact(const float* point, BasicObject* hitObject, int32_t onTerrain) override;
};

// The homing missile (kind 6). It looks for a target in the world squares ahead every 8 ticks and nudges
// its velocity toward the target's aim point each tick while it steers. A launcher that has a target
// of its own (a gunship, a SAM site) hands it over at launch.
class Missile : public MissileBase {
public:
    // Steering for ever and never searching again.
    static constexpr int32_t kForever = 0xffffff;
    static constexpr int32_t kSearchPeriod = 8;
    static constexpr int32_t kSearchHomingTicks = 96;

    Missile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Missile(const Missile* prototype);

    void HandleUniverseTick() override;
    void Advance() override;
    void ApplyGravity() override { HomingStep(); }
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    // The salvo launch of a spread mount: f (0 to 1) is the missile's place in the fan. A missile of no
    // salvo launches as from any mount.
    virtual void LaunchSpread(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                              WeaponSpec* spec, BasicObject* owner, float f);

    // One tick of steering: the search when it is due, then the turn toward the target.
    void HomingStep();
    // The best candidate of one world square, against the best found so far.
    void FindTargetInSquare(int32_t sx, int32_t sz, BasicObject** best, float* bestDistance) const;
    // Takes the object as the target to steer for ever, without searching.
    void HoldTarget(BasicObject* target, int32_t targetId);

    BasicObject* m_target = nullptr;
    float m_targetPos[3] = {0.0f, 0.0f, 0.0f};
    float m_prevPos[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_targetId = 0;
    int32_t m_lastSearchTick = 0;
    int32_t m_homingTicks = 0;
    float m_turnStep = 1.0f;
    int32_t m_phase = 0;

private:
    void SearchAhead();
};

// The object the side being updated has locked, when the lock still holds and the object is not of a
// side allied with `side`; null otherwise (only human sides lock).
BasicObject* LockedEnemyOf(int32_t side);
