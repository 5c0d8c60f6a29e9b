#pragma once
#include <cstdint>

#include "units/AI.h"

class GunMount;
class WeaponSpec;

// The bomber: placed in the air at a flying layer of its own, it flies a straight or given course to
// a target, drops a stick of bombs timed from its estimated arrival, fires flares when a missile is
// launched at it and a tail gun at enemy gunships, then turns away, climbs, and teleports out. What
// health it brings home goes back into its side's production. The usual reactions never make it
// attack: it has its one run.
class Bomber : public AI {
public:
    // The bombs' first release before the estimated arrival, by the side's bomber level, and the
    // ticks between the bombs of a stick.
    static constexpr int32_t kLevels = 6;
    static constexpr int32_t kFirstRelease[kLevels] = {32, 45, 45, 64, 64, 64};
    static constexpr int32_t kReleaseGap = 10;
    static constexpr int32_t kNoDropYet = 0x0fffffff;
    // How far the run goes on after the stick: this many ticks of flight.
    static constexpr int32_t kFleeTicks = 320;

    Bomber(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Bomber(const Bomber* prototype);
    ~Bomber() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    void FollowPath(const MovementPath* path) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;

    void ThinkMoveTo() override;
    void ThinkFlee() override;
    void ThinkGuardActive() override {}
    void think_attack() override;
    void StepTowardGoal() override;
    void OnShotAt(BasicObject* shooter, int32_t damage) override;
    int32_t DefaultRange() override { return 10000; }
    void BeginOrder() override;
    void SetGoal3D(float x, float y, float z) override;
    void SetGoal(float x, float z) override;
    int32_t AttackIfHostile(uint8_t, BasicObject*) override { return 0; }
    int32_t AttackById(uint8_t, int32_t) override { return 0; }
    int32_t TargetValue(const UnitStatRecord* record, BasicObject* candidate) override;

    // Placed as Place does, heading for the target (or the point (x, z) without one); with a target,
    // or a point whose x and z are both above 0, it attacks there and flees afterwards.
    void PlaceForRun(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll, float x,
                     float z, BasicObject* target);
    void DropBomb();
    // A missile was launched at the bomber: a flare goes out, at most every 16 ticks while any are left.
    void ReleaseFlare();
    int32_t GetFlareCount();
    int32_t GetBombLoad();
    // The share of its load the bomber still carries, 0 to 1 (0 with no load at all).
    float BombLoadFraction() const;

    int16_t m_wantYaw = 0;
    int16_t m_bankHalf = 0;
    int16_t m_turnLeft = 0;
    float m_attackPoint[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_pointAttack = 0;
    int32_t m_nextDropTick = kNoDropYet;
    int32_t m_bombsLeft = 0;
    float m_stepY = 0.0f;
    int32_t m_bombLoad = 0;
    int32_t m_arrivalTick = 0;
    int32_t m_reserved = 0;
    float m_layer = 0.0f;
    float m_flyHeight = 0.0f;
    float m_wantHeight = 0.0f;
    int32_t m_lastClimbTick = 0;
    int32_t m_nextLookTick = 0;
    int32_t m_engineChannel = -1;
    int32_t m_flaresLeft = 0;
    int32_t m_lastFlareTick = 0;
    BasicObject* m_threat = nullptr;
    int32_t m_threatId = 0;
    GunMount* m_tailGun = nullptr;

private:
    void MakeTailGun();
    void RunTailGun();
    void DropDueBomb();
    int32_t Level();
    int32_t Tolerance();
    void StartEngine();
    void StopEngine();
    void UpdateEngineVolume();
    // The local side's spoken lines of its bombers, each kind at most every 96 ticks.
    void ReportArrival();
    void ReportBombsAway();
    // Whether a removal is the bomber going home with health left, which its side's production gains.
    bool LeavesOnItsOwn() const;
    bool LinkHoldsThreat() const;
    // The falling wreck, or the fragments at once when no wreck piece can hold the model.
    void ThrowWreck(int32_t variant, const float* step);
};

// The copy constructor the object bank files for the bomber.
BasicObject* CopyBomber(const BasicObject* prototype);
// A bomber with its id flies its run from a start point to (x, z); anything else is placed at the start.
void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z);
