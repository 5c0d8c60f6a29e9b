#pragma once
#include <cstdint>

#include "world/StaticObject.h"

class Player;
class SaveStream;
class WeaponSpec;

// Which of its side's mine weapons a saved mine names.
enum MineSpecChoice : int32_t {
    kMineSpecGeneral = 0,        // the side's mines (the soldiers' satchel charges)
    kMineSpecLandMine = 1,       // the Wraith's land mines (the Imperium's own mines)
    kMineSpecDrone = 2,          // the mine layer drone's mines
    kMineSpecBoostedSatchel = 3, // a boosted soldier's satchel charge
};
// Written in front of the choice; a record without it names the choice another way.
constexpr uint32_t kMineSaveMarker = 0xF0004567u;

// A land mine lying on the terrain (kind 9). Anything that hits or touches it sets it off; a weapon
// with a life sets it off by itself that many ticks after it was laid. It bursts into the explosion
// its weapon arms and a spray of earth.
class GroundMine : public StaticObject {
public:
    GroundMine(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
               Art* art);
    explicit GroundMine(const GroundMine* prototype);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    // Refuses (0) a record cut short; a weapon choice that is none of the four keeps the mine's weapon.
    int32_t Load(SaveStream& stream) override;

    // Lays the mine on the ground under the point. 0, and nothing placed, for a point outside the
    // world: the caller gives the mine back.
    virtual int32_t Deploy(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                           WeaponSpec* spec, int32_t placerKind);
    void Detonate();

    WeaponSpec* m_spec = nullptr;
    int32_t m_deployTick = 0;
    uint8_t m_placerKind = 0;
};

BasicObject* CopyGroundMine(const BasicObject* prototype);

// The weapon a saved choice names for a side; null when the side has none of it.
WeaponSpec* MineSpecOf(Player* side, int32_t choice);
// The choice that names a mine's weapon among its side's.
int32_t MineSpecChoiceOf(Player* side, const WeaponSpec* spec);

// Lays a mine taken from the bank (kind 9): a ground mine is armed where it lies, any other object is
// placed there. 0 when it was not laid; the caller gives it back.
int32_t DeployGroundMine(BasicObject* mine, int32_t id, const float* position, WeaponSpec* spec,
                         int32_t ownerKind);
