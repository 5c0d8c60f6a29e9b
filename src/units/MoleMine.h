#pragma once
#include <cstdint>

#include "objects/Shot.h"

struct ModelMesh;
class OtfModelArt;

// The mole mine (kind 12): a shot that runs along the ground toward its target and bursts on the
// first unit or structure it touches, on hard ground, or when its time is up. Fired by the Wraith it
// rises out of the ground while a hump of earth over it sinks away; dropped by an AAV it falls to the
// ground first. It steers on a circle of radius 1000, spins about its own x axis, throws up earth,
// trails particles and plays its loop while it lives. Only a shot of another Wraith sets it off early.
class MoleTorpedo : public Shot {
public:
    static constexpr float kGroundClearance = 50.0f;
    static constexpr int32_t kSpinStep = 130;

    MoleTorpedo(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                Art* art);
    explicit MoleTorpedo(const MoleTorpedo* prototype);
    ~MoleTorpedo() override;

    void Remove() override;
    void TakeHit(BasicObject* other, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void Draw() override;
    void UpdateModelMatrix() override;
    int32_t HitTerrain(float* normal) override;
    void Advance() override;
    void ApplyGravity() override; // the steering
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    int32_t IsExpired() override;

    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    int32_t m_life = 0; // ticks; twice the weapon's when it had a target at launch, 0 once removed
    int32_t m_soundChannel = 0;
    int16_t m_turnLimit = 0; // the largest turn a tick, 2048ths of a turn
    int32_t m_dropped = 0;   // dropped by an AAV and not yet on the ground
    OtfModelArt* m_hump = nullptr;
    int16_t m_spin = 0;
    float m_riseOffset = 0.0f;
    float m_humpHeight = 0.0f;
    int32_t m_fromWraith = 0; // fired by a Wraith: it rises and its hump sinks

private:
    // The launch tick plus the life, in 64 bits: a life from the stat tables may be near the int's end.
    int64_t EndTick() const;
    // A target only counts while its id holds, it is of another side than the mine, and it is on the
    // ground.
    bool TargetHolds(const BasicObject* target, int32_t id) const;
};

// The hump's model, shared by every mole mine: loaded when the bank makes a mole mine's prototype
// (once) and freed with the bank. A pack without it ends the program.
void LoadMoleMineHumpModel();
void FreeMoleMineHumpModel();
const ModelMesh* MoleMineHumpMesh();

// The copy constructor the object bank files for the mole mine.
BasicObject* CopyMoleTorpedo(const BasicObject* prototype);
