#pragma once
// The world of the tests with every effect's prototype filed (sequences from their numbers alone),
// the tanks' wreck fragment in the registry, every square seen by side 0, and a plain target object.
#include <cstring>
#include <vector>

#include "frame/Display.h"
#include "render/Terrain.h"
#include "world/WorldTestBase.h"

namespace effects {

using namespace scenario;

// An object of a side standing on the ground at (x, z), in its square and its side's list.
class Target : public BasicObject {
public:
    Target(uint8_t kind, int32_t side, float x, float z, float radius = 50.0f, int32_t hitPoints = 1000) {
        m_kind = kind;
        m_radius = radius;
        m_position[0] = x;
        m_position[2] = z;
        m_id = gPlayerTable[side]->NewObjectId();
        m_hitPoints = hitPoints;
        Register(this);
        gPlayerTable[side]->AddObject(this);
    }
    int32_t m_hitsTaken = 0;
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override {
        ++m_hitsTaken;
        BasicObject::TakeHit(hitter, vx, vy, vz, contact);
    }
    // A target's death is only counted.
    void Die(BasicObject*) override { ++m_deaths; }
    int32_t m_deaths = 0;
};

inline void SetSeen(bool seen) {
    std::memset(gVisibilityGrid, seen ? 1 : 0, sizeof gVisibilityGrid);
}

// The side's other movers of a class, oldest first.
template <typename T> std::vector<T*> MadeBy(int32_t side) {
    std::vector<T*> made;
    for (BasicObject* o = gPlayerTable[side]->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        if (auto* t = dynamic_cast<T*>(o); t && o->m_hitPoints > 0) made.insert(made.begin(), t);
    return made;
}

// Ticks the objects of every side `n` times, as the tick loop's walk does, without the rest of it.
inline void Tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
        for (Player* side = gPlayerList; side; side = side->m_next) {
            gCurrentPlayer = side;
            side->HandleUniverseTick();
        }
        gCurrentPlayer = nullptr;
        ++gCurrentTick;
    }
}

class EffectsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        FileEffects();
        SetSeen(true);
        gSmokePuffs = 1;
        gDebrisOn = 1;
    }
    void TearDown() override {
        SetSeen(false);
        FreeTerrainGrid();
        gTerrainCells = nullptr;
        WorldTest::TearDown();
    }
    // Flat ground at height 0 of the given cell flags.
    void MakeGround(uint8_t flags) {
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].flags = flags;
    }
};

} // namespace effects
