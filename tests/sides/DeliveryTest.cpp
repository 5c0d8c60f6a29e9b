#include <cmath>

#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/CommandFixture.h"
#include "sides/SquareMap.h"
#include "units/CitadelTurret.h"
#include "world/LineTests.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/WorldGrid.h"

namespace {

class DeliveryTest : public CommandTest {
protected:
    std::vector<BasicObject*> Units(uint8_t kind) {
        std::vector<BasicObject*> out;
        for (BasicObject* o = Side().m_units.m_sideNext; o; o = o->m_sideNext)
            if (o->m_kind == kind) out.push_back(o);
        return out;
    }
    void BlockAllBut(int32_t cx, int32_t cz) {
        for (int32_t x = 0; x < kTerrainSize; ++x)
            for (int32_t z = 0; z < kTerrainSize; ++z)
                SetPlacementBit(x, z, x == cx && z == cz ? kPlacementClear : kPlacementSet);
    }
};

TEST_F(DeliveryTest, SquareBitsAnswerTheirOwnBitAndBlockOutsideTheMap) {
    EXPECT_NE(TestSquareBit(-1, 10), 0);
    EXPECT_NE(TestSquareBit(10, kTerrainSize), 0);
    EXPECT_NE(TestSquareBit(kTerrainSize, 0), 0);
    EXPECT_EQ(TestSquareBit(13, 7), 0);
    SetPlacementBit(13, 7, kPlacementSet);
    EXPECT_EQ(TestSquareBit(13, 7), 32);
    EXPECT_EQ(TestSquareBit(12, 7), 0);
    EXPECT_EQ(TestSquareBit(13, 8), 0);
}

// The live-unit limits stop a delivery before each unit; a delivery that placed any reports done.
TEST_F(DeliveryTest, LimitsStopTheDeliveryBeforeEachUnit) {
    struct Case {
        uint8_t kind;
        int32_t live, count, result, placed;
    } cases[] = {
        {64, 14, 4, 0, 2}, {64, 16, 4, 8, 0}, {64, 0, 4, 0, 4}, {33, 8, 1, 8, 0},
        {33, 7, 1, 0, 1},  {39, 7, 1, 8, 0},  {39, 6, 1, 0, 1}, {64, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Side().m_liveSoldiers = Side().m_liveTanks = Side().m_liveAavs = c.live;
        const size_t before = Units(c.kind).size();
        EXPECT_EQ(Side().DeliverUnit(c.kind, c.count, 128, 6000.0f, 500.0f), c.result)
            << int(c.kind) << " " << c.live;
        EXPECT_EQ(Units(c.kind).size() - before, size_t(c.placed)) << int(c.kind) << " " << c.live;
        const int32_t live = c.kind == kKindSoldier  ? Side().m_liveSoldiers
                             : c.kind == kKindAITank ? Side().m_liveTanks
                                                     : Side().m_liveAavs;
        EXPECT_EQ(live, c.live + c.placed);
    }
}

// Ground units land only on a free square that has a free neighbour and that the Wraith can see
// along the ground; each candidate draws two values of the shared table.
TEST_F(DeliveryTest, GroundUnitsLandOnReachableSquaresAhead) {
    // A wall across the way ahead (the Wraith looks along +z) and a pit: one free square walled in.
    for (int32_t x = 100; x < 117; ++x) SetPlacementBit(x, 127, kPlacementSet);
    for (int32_t x : {124, 125, 126})
        for (int32_t z : {128, 129, 130})
            SetPlacementBit(x, z, x == 125 && z == 129 ? kPlacementClear : kPlacementSet);
    for (int32_t round = 0; round < 16; ++round) {
        gRandomIndex = round * 7;
        Side().m_liveTanks = 0;
        ASSERT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 0) << round;
    }
    for (BasicObject* tank : Units(33)) {
        const int32_t cx = static_cast<int32_t>(tank->m_position[0]) >> kCellShift;
        const int32_t cz = static_cast<int32_t>(tank->m_position[2]) >> kCellShift;
        EXPECT_EQ(TestSquareBit(cx, cz), 0);
        EXPECT_FALSE(cx == 125 && cz == 129);
        EXPECT_EQ(std::fmod(tank->m_position[0], kCellSize), kCellSize / 2);
        EXPECT_EQ(IsStraightPathClear(tank->m_position, m_wraith.m_position), 1);
        EXPECT_GE(tank->m_position[2] - m_wraith.m_position[2], 5000.0f) << "ahead of the Wraith";
    }
    EXPECT_EQ(Units(33).size(), 16u);
}

// From a manned citadel tower the units come in ahead of its gun: the tower's yaw turned by its
// turret's own heading on it.
TEST_F(DeliveryTest, FromAMannedTowerUnitsLandAheadOfItsGun) {
    const float extents[3] = {100.0f, 100.0f, 100.0f}, zero[3] = {0.0f, 0.0f, 0.0f};
    CitadelTurret tower(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
    tower.m_position[0] = tower.m_position[2] = 60000.0f;
    tower.m_yaw = 0;                                      // the body faces +z
    tower.m_turretRelativeYaw = tower.m_turretYaw = 1024; // its gun faces -z
    Side().m_vehicle = &tower;
    for (int32_t round = 0; round < 8; ++round) {
        gRandomIndex = round * 7;
        Side().m_liveTanks = 0;
        ASSERT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 0) << round;
    }
    for (BasicObject* tank : Units(kKindAITank))
        EXPECT_LE(tank->m_position[2], 60000.0f - 5000.0f) << "ahead of the gun, behind the body";
    EXPECT_EQ(Units(kKindAITank).size(), 8u);
    Side().m_vehicle = &m_wraith;
}

// A ground unit's room is looked for at its own height above the ground, its collision centre offset's
// height: something hanging within reach of that height takes the place, though the ground is clear.
TEST_F(DeliveryTest, RoomIsLookedForAtTheUnitsHeightAboveTheGround) {
    for (float& v : gRandomTable) v = 0.0f; // every candidate is the same: 6000 ahead, at the arc's edge
    gRandomIndex = 0;
    ASSERT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 0);
    BasicObject* first = Units(kKindAITank).back();
    const float x = first->m_position[0], z = first->m_position[2];
    const float lift = first->m_halfExtents[1];
    ASSERT_GT(lift, 0.0f);
    first->Remove();
    BasicObject hanging;
    hanging.m_radius = 10.0f;
    hanging.m_position[0] = x;
    hanging.m_position[1] = GetTerrainHeight(x, z) + lift + command_fixture::kUnitRadius + 5.0f;
    hanging.m_position[2] = z;
    Register(&hanging);
    Side().m_liveTanks = 0;
    gRandomIndex = 0;
    EXPECT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 6);
    Unregister(&hanging);
}

// No room anywhere: 109 candidates are tried (110 drawn), the unit goes back, 6 is reported.
TEST_F(DeliveryTest, NoRoomReturnsTheUnitAfterItsCandidates) {
    BlockAllBut(0, 0);
    gRandomIndex = 0;
    EXPECT_EQ(Side().DeliverUnit(kKindSoldier, 4, 128, 6000.0f, 500.0f), 6);
    EXPECT_EQ(gRandomIndex, 220);
    const auto model = static_cast<int16_t>(Side().GetStat(kKindSoldier, kStatModel, 0));
    EXPECT_EQ(bank_fixture::SparesOf(kKindSoldier, model), 1) << "the unit went back to the bank";
    EXPECT_TRUE(Units(64).empty());
    EXPECT_EQ(Side().m_liveSoldiers, 0);
    // AAVs fly in: the ground map does not stop them.
    EXPECT_EQ(Side().DeliverUnit(kKindAav, 1, 199, 6000.0f, 1000.0f), 0);
    ASSERT_EQ(Units(39).size(), 1u);
    EXPECT_EQ(Units(39)[0]->m_position[1], 3000.0f);
}

// An AAV goes straight to a locked target, or 4000 units round a locked bomber; no room test.
TEST_F(DeliveryTest, AavsGoToTheLockedTarget) {
    Piece* tank = Unit(4);
    tank->m_position[0] = 30000.0f;
    tank->m_position[2] = 20000.0f;
    Side().SetTargetById(tank->m_id);
    BlockAllBut(0, 0);
    ASSERT_EQ(Side().DeliverUnit(kKindAav, 1, 199, 6000.0f, 1000.0f), 0);
    BasicObject* aav = Units(39).back();
    EXPECT_EQ(aav->m_position[0], 30000.0f);
    EXPECT_EQ(aav->m_position[2], 20000.0f);
    EXPECT_EQ(aav->m_position[1], 3000.0f);
    Piece* bomber = Unit(4, kKindBomber);
    bomber->m_position[0] = bomber->m_position[2] = 50000.0f;
    Side().SetTargetById(bomber->m_id);
    Side().m_liveAavs = 0;
    ASSERT_EQ(Side().DeliverUnit(kKindAav, 1, 199, 6000.0f, 1000.0f), 0);
    aav = Units(39)[0];
    EXPECT_NEAR(std::hypot(aav->m_position[0] - 50000.0f, aav->m_position[2] - 50000.0f), 4000.0f, 1.0f);
}

TEST_F(DeliveryTest, BombersLaunchFromTheBuildingWithoutLimit) {
    const float start[3] = {1000.0f, 50.0f, 2000.0f};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(Side().BuildUnitAt(start, 9000.0f, 8000.0f), 0);
    ASSERT_EQ(Launched().size(), 12u);
    const ParkedBomber* b = Launched()[0];
    EXPECT_EQ(b->m_position[0], 1000.0f);
    EXPECT_EQ(b->m_position[2], 2000.0f);
    EXPECT_EQ(b->RunX(), 9000.0f);
    EXPECT_EQ(b->RunZ(), 8000.0f);
    EXPECT_EQ(Units(38).size(), 12u);
}

// Power-ups: near a live Wraith within the distances, with a swoosh for the local side only.
TEST_F(DeliveryTest, PowerUpsDropNearALiveWraith) {
    // A dropped power-up draws its heading, its tilt and its three spins as it is placed.
    constexpr int32_t kFallingDraws = 6;
    m_wraith.m_hitPoints = 0;
    gRandomIndex = 0;
    EXPECT_EQ(Side().DropObject(1, 2048, 1000, 3000, 2, 50), nullptr);
    EXPECT_EQ(gRandomIndex, 0);
    m_wraith.m_hitPoints = 100;
    BasicObject* p = Side().DropObject(1, 2048, 1000, 3000, 2, 50);
    ASSERT_NE(p, nullptr);
    const float d = std::hypot(p->m_position[0] - 60000.0f, p->m_position[2] - 60000.0f);
    EXPECT_GE(d, 999.0f);
    EXPECT_LE(d, 3001.0f);
    EXPECT_EQ(gRandomIndex, 2 + kFallingDraws);
    EXPECT_EQ(bank_fixture::Drops(Side()), std::vector<int32_t>{2050});
    EXPECT_EQ(m_services.m_sounds, std::vector<int32_t>{125});
    gLocalPlayer = gPlayerTable[0];
    const float point[3] = {7000.0f, 0.0f, 8000.0f};
    p = Side().SpawnScripted(0, point, 6, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_position[0], 7000.0f);
    EXPECT_EQ(m_services.m_sounds.size(), 1u);
    // Nothing free within ten tries: ten pairs drawn, the power-up goes back.
    m_wraith.m_position[0] = m_wraith.m_position[2] = 1.0f;
    m_wraith.m_yaw = 1024;
    gRandomIndex = 0;
    EXPECT_EQ(Side().DropObject(1, 128, 5, 10, 2, 50), nullptr);
    EXPECT_EQ(gRandomIndex, 20);
    EXPECT_EQ(bank_fixture::SparesOf(kKindPowerUp, 0), 1) << "the power-up went back to the bank";
}

TEST_F(DeliveryTest, RandomItemsAreDrawnByWeight) {
    HumanPlayer& side = Side();
    int32_t type = -1, amount = -1;
    EXPECT_EQ(side.PickRandomItem(&type, &amount, 1), 0);
    side.m_powerupWeights[2] = {1, 500};
    side.m_powerupWeights[4] = {3, 7};
    side.m_powerupWeightTotal = 4;
    struct Case {
        float draw;
        int32_t check, special, result, type, amount;
    } cases[] = {
        {0.1f, 1, 0, 1, 2, 500},
        {0.3f, 0, 0, 1, 4, 7},
        {0.3f, 1, 0, 0, 4, 7},
        {0.3f, 1, 1, 1, 4, 7},
    };
    for (const Case& c : cases) {
        gRandomIndex = 0;
        gRandomTable[0] = c.draw;
        gRandomTable[1] = 0.5f;
        m_services.m_hasSpecialWeapon = c.special;
        EXPECT_EQ(side.PickRandomItem(&type, &amount, c.check), c.result) << c.draw;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(amount, c.amount);
        EXPECT_EQ(gRandomIndex, c.check && c.type == 4 ? 2 : 1);
    }
    // Weights short of the total choose nothing.
    side.m_powerupWeightTotal = 10;
    gRandomIndex = 0;
    gRandomTable[0] = 0.9f;
    EXPECT_EQ(side.PickRandomItem(&type, &amount, 0), 0);
}

} // namespace
