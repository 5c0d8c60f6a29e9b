// A standing building: one more fire for each eighth of health lost below half, and a death that
// leaves a burning ruin or, for some killers, bursts into fragments at once.
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/Structure.h"
#include "objects/WreckDebris.h"
#include "render/ModelArt.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"

using namespace effects;

namespace {

constexpr int32_t kMost = 800;
constexpr float kAt[3] = {60000.0f, 0.0f, 60000.0f};

// Four fire points on the corners of the roof.
float gFirePoints[12] = {-100, 100, -100, 100, 100, -100, 100, 100, 100, -100, 100, 100};

class Building : public Structure {
public:
    Building(int32_t firePoints, Art* art)
        : Structure(kExtents, 150.0f, nullptr, 0, PointList{}, PointList{firePoints, gFirePoints}, art) {
        m_kind = kKindSceneryBuilding;
    }
    explicit Building(const Building* prototype) : Structure(prototype) {}
    int32_t GetMaxHitPoints() override { return kMost; }
    static constexpr float kExtents[3] = {100, 100, 100};
};

class StructureTest : public EffectsTest {
protected:
    // A building of side 0 standing on its spot, at the health given.
    void Stand(Building& b, int32_t hitPoints) {
        b.PlaceStructure(gPlayerTable[0]->NewObjectId(), kAt, 0, 0, 0, 0);
        b.m_hitPoints = hitPoints;
    }
    // One tick of the building's fire rule (every 16th tick).
    static void FireTick(Building& b) {
        gCurrentTick = (gCurrentTick | 15) + 1;
        b.HandleUniverseTick();
    }
};

TEST_F(StructureTest, OneMoreFireBurnsForEachEighthLostBelowHalf) {
    Building prototype(4, nullptr);
    struct Case {
        int32_t hitPoints, firePoints, fires;
    } cases[] = {
        {kMost, 4, 0}, {kMost / 2, 4, 0}, // exactly half: none yet
        {399, 4, 1},   {300, 4, 1},       {299, 4, 2}, {200, 4, 2}, {199, 4, 3},
        {100, 4, 3},   {99, 4, 4},        {1, 4, 4},   {1, 2, 2}, // never more fires than points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hitPoints << " of " << kMost << ", " << c.firePoints << " points");
        Building few(c.firePoints, nullptr);
        Building b(c.firePoints == 4 ? &prototype : &few);
        Stand(b, c.hitPoints);
        FireTick(b);
        EXPECT_EQ(b.BurningFires(), c.fires);
        int32_t taken = 0;
        for (int32_t slot = 0; slot < Structure::kFireSlots; ++slot)
            if (FireEffect* fire = b.FireIn(slot)) {
                EXPECT_FLOAT_EQ(fire->m_width, 1200.0f);
                EXPECT_FLOAT_EQ(fire->m_height, 800.0f);
                ++taken;
            }
        EXPECT_EQ(taken, c.fires);
        b.Remove();
    }
}

// Repaired to full health, every fire burns out on the next fire tick; unseen, nothing changes.
TEST_F(StructureTest, ARepairPutsEveryFireOutAtOnceAndAnUnseenBuildingKeepsItsFires) {
    Building prototype(4, nullptr);
    Building b(&prototype);
    Stand(b, 1);
    FireTick(b);
    ASSERT_EQ(b.BurningFires(), 4);
    b.m_hitPoints = kMost;
    SetSeen(false);
    FireTick(b);
    EXPECT_EQ(b.BurningFires(), 4) << "no side sees it";
    SetSeen(true);
    FireTick(b);
    EXPECT_EQ(b.BurningFires(), 0);
    for (int32_t slot = 0; slot < Structure::kFireSlots; ++slot) EXPECT_EQ(b.FireIn(slot), nullptr);
    b.Remove();
}

// Killed by a strike, an anvil shot or a blast of damage class 4 or 10, the building bursts at once;
// killed by anything else, or by nothing, it leaves a ruin that carries its fires.
TEST_F(StructureTest, SomeKillersBurstTheBuildingAndTheRestLeaveABurningRuin) {
    Building prototype(4, FragmentNode(100.0f));
    Thing strike(kKindKsatStrike, 0, 0, 0), anvil(kKindAnvilShot, 0, 0, 0), tank(kKindAITank, 0, 0, 0);
    Explosion blast4, blast10, blast3;
    blast4.m_damageClass = 4;
    blast10.m_damageClass = 10;
    blast3.m_damageClass = 3;
    struct Case {
        const char* killer;
        BasicObject* object;
        bool ruin;
    } cases[] = {
        {"none", nullptr, true},
        {"a strike", &strike, false},
        {"an anvil shot", &anvil, false},
        {"blast class 4", &blast4, false},
        {"blast class 10", &blast10, false},
        {"blast class 3", &blast3, true},
        {"a tank", &tank, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killer);
        Building b(&prototype);
        Stand(b, 1);
        FireTick(b);
        ASSERT_EQ(b.BurningFires(), 4);
        const size_t before = MadeBy<WreckDebris>(0).size();
        b.Die(c.object);
        b.Remove();
        const std::vector<WreckDebris*> wrecks = MadeBy<WreckDebris>(0);
        ASSERT_EQ(wrecks.size(), before + (c.ruin ? 1 : 0));
        if (!c.ruin) continue;
        const WreckDebris* ruin = wrecks.back();
        EXPECT_EQ(ruin->m_wreckFlags, 0x06B2);
        EXPECT_EQ(ruin->m_life, 75);
        EXPECT_FLOAT_EQ(ruin->m_position[0], kAt[0]);
        EXPECT_EQ(ruin->m_carriedFireCount, 4) << "the ruin burns on with the building's fires";
        EXPECT_EQ(b.BurningFires(), 0);
        const_cast<WreckDebris*>(ruin)->Remove();
    }
}

} // namespace
