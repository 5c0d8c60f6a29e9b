// The buildings a citadel's hard points carry: unit buildings that become ready after their period,
// the energy building that pumps its citadel's reserve into credits, and the satellite dish that
// charges from the side's energy buildings and calls a strike down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CitadelScene.h"
#include "frame/AppState.h"
#include "objects/Citadel.h"
#include "objects/EnergyBuilding.h"
#include "objects/KsatDish.h"
#include "objects/KsatStrike.h"
#include "objects/TeleportExplosion.h"
#include "objects/UnitStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradePool.h"
#include "render/CollisionFile.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "world/ObjectBank.h"
#include "world/PrototypeModels.h"
#include "world/TickLoop.h"
#include "world/WorldTestBase.h"

namespace {

float gVertices[12] = {-100, -100, 100, 100, -100, 100, 100, 100, 100, -100, 100, 100};
float gEdgeNormals[12] = {0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
CollisionPolygon gWall{4, {0, 0, 1}, gVertices, gEdgeNormals, {}};
constexpr float kExtents[3] = {100, 100, 100};
constexpr int32_t kReadyTanks = 2, kReadyStrikes = 7;

// A citadel of the first human side, whose Wraith lives, with three hard points.
class CitadelBuildingsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const float positions[12] = {50000, 0, 50000, 52000, 0, 50000, 50000, 0, 52000, 48000, 0, 50000};
        const int16_t headings[4] = {0, 0, 0, 0};
        CitadelPlan plan;
        plan.claim[0] = plan.claim[1] = 49000;
        plan.claim[2] = plan.claim[3] = 51000;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        m_citadel = new Citadel(plan);
        m_citadel->m_owner = &Human();
        Human().m_wraith = &m_wraith;
        m_wraith.m_hitPoints = 100;
        gGamePhase = kPhaseMission;
        gCurrentTick = 1000;
    }
    void TearDown() override {
        gGamePhase = 0;
        Human().m_wraith = nullptr;
        delete m_citadel;
        FreeUpgradePool();
        WorldTest::TearDown();
    }
    HumanPlayer& Human() { return *static_cast<HumanPlayer*>(gPlayerTable[0]); }
    void Point(float* at) const {
        at[0] = 50000.0f;
        at[2] = 52000.0f;
        at[1] = GetTerrainHeight(at[0], at[2]);
    }
    // A dish of the human side for `item`, two energy buildings behind it and a small capacity; placed
    // but not landed yet.
    void PlaceDish(KsatBuilding& dish, StructureUpgrade& item) {
        Human().m_upgradeCounts[kUpgradeEnergyBuilding] = 2;
        float at[3];
        Point(at);
        dish.PlaceWithUpgrade(Human().NewObjectId(), at, 0, 0, 0, &item, 1);
        dish.m_capacity = 10.0f;
    }
    // Ticks enough for that dish, landed, to charge.
    static void ChargeDish(KsatBuilding& dish) {
        for (int32_t n = 0; n < 30; ++n) {
            ++gCurrentTick;
            dish.HandleUniverseTick();
        }
    }

    Citadel* m_citadel = nullptr;
    Mover m_wraith;
};

// The citadel's sum wraps as every checksum does: buildings whose sums (raw position bits) pass the top
// of an int add up modulo 2^32.
TEST_F(CitadelBuildingsTest, TheCitadelsSumWrapsPastTheTopOfAnInt) {
    struct Summed : BasicObject {
        int32_t Checksum() override { return INT32_MAX; }
    } building;
    Upgrade items[2];
    for (int32_t i = 0; i < 2; ++i) {
        items[i].m_structure = &building;
        m_citadel->m_slots[1 + i] = &items[i];
    }
    m_citadel->m_baseValue = 5;
    EXPECT_EQ(m_citadel->SumUpgrades(), 3); // 5 + 2 * (2^31 - 1), modulo 2^32
    m_citadel->m_slots[1] = m_citadel->m_slots[2] = nullptr;
}

// A building of a kind, copied from its prototype as the bank would.
class Unit : public UnitStructure {
public:
    explicit Unit(uint8_t kind) : UnitStructure(Prototype(kind)) {}

private:
    static const UnitStructure* Prototype(uint8_t kind) {
        static UnitStructure prototype(kExtents, 150.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
        prototype.m_kind = kind;
        prototype.m_hitPoints = 3000;
        return &prototype;
    }
};

// Placed at tick T with period P, a building is ready at T + P and not a tick before; the side
// counts it then, and removing it takes the count back.
TEST_F(CitadelBuildingsTest, AUnitBuildingIsReadyAtItsStartPlusItsPeriodExactly) {
    StructureUpgrade item(m_citadel, 1, kUpgradeTankBuilding, nullptr);
    Unit building(kKindTankUpgrade);
    float at[3];
    Point(at);
    building.PlaceWithUpgrade(Human().NewObjectId(), at, 0, 0, 0, &item, 1);
    EXPECT_EQ(building.m_productionStart, gCurrentTick) << "placed at once during play";
    building.m_productionPeriod = 3;
    const int32_t start = gCurrentTick;
    const int32_t before = Human().m_callInCounts[kReadyTanks];
    ++gCurrentTick;
    building.HandleUniverseTick();
    EXPECT_EQ(building.TimeToReady(), 67);
    ++gCurrentTick;
    building.HandleUniverseTick();
    EXPECT_EQ(building.m_state & UnitStructure::kReady, 0);
    ++gCurrentTick;
    building.HandleUniverseTick();
    EXPECT_EQ(gCurrentTick, start + 3);
    EXPECT_NE(building.m_state & UnitStructure::kReady, 0);
    EXPECT_EQ(building.TimeToReady(), 0);
    EXPECT_EQ(Human().m_callInCounts[kReadyTanks], before + 1);
    building.m_hitPoints = 1;
    building.Remove();
    EXPECT_EQ(Human().m_callInCounts[kReadyTanks], before) << "a ready building taken away is uncounted";
}

// Bought in play the building cannot be ready before it lands; its period starts at the landing.
TEST_F(CitadelBuildingsTest, AnArrivingBuildingStartsItsPeriodAtTheLanding) {
    Unit building(kKindAavUpgrade);
    float at[3];
    Point(at);
    building.PlaceWithUpgrade(Human().NewObjectId(), at, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(building.m_productionStart, gCurrentTick + UnitStructure::kArrivalHold);
    gCurrentTick += 40;
    building.OnLanded();
    EXPECT_EQ(building.m_productionStart, gCurrentTick);
}

TEST_F(CitadelBuildingsTest, BoostsMoveTheStartBackAndPassOnWhatIsLeft) {
    struct Case {
        const char* name;
        int32_t toGo;
        float fraction;
        int32_t startMoved;
        float left;
    } cases[] = {
        {"80 to go: back 50", 80, 0.5f, 50, 0.0f},
        {"30 to go: ready now, 0.2 left", 30, 0.5f, 30, 0.2f},
        {"already ready: all passed on", 0, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit building(kKindTankUpgrade);
        building.m_productionPeriod = 100;
        building.m_productionStart = gCurrentTick - 100 + c.toGo;
        const int32_t start = building.m_productionStart;
        EXPECT_FLOAT_EQ(building.Boost(c.fraction), c.left);
        EXPECT_EQ(start - building.m_productionStart, c.startMoved);
    }
}

// A production order on a building that is not ready changes nothing.
TEST_F(CitadelBuildingsTest, ABuildingNotReadyRefusesToProduce) {
    StructureUpgrade item(m_citadel, 1, kUpgradeTankBuilding, nullptr);
    Unit building(kKindTankUpgrade);
    building.m_upgrade = &item;
    building.m_productionStart = gCurrentTick;
    building.m_productionPeriod = 100;
    EXPECT_EQ(building.Produce(Human(), 0, 0), 1);
    EXPECT_EQ(building.m_productionStart, gCurrentTick);
    EXPECT_STREQ(building.GetName(), "TANK");
    EXPECT_EQ(building.GetProducedKind(), kKindAITank);
}

class Pump : public PowerBuilding {
public:
    Pump() : PowerBuilding(kExtents, 200.0f, nullptr, PlungerModelSet{}, nullptr) { m_hitPoints = 3000; }
};

// Every 30 ticks the building drains its citadel's reserve into credits; the last payment takes
// what is left, and the pump then slows to a stop over 300 ticks.
TEST_F(CitadelBuildingsTest, TheEnergyBuildingPaysTheReserveEvery30TicksAndRampsItsPump) {
    gCurrentTick = 990;
    m_citadel->m_baseValue = 100;
    StructureUpgrade item(m_citadel, 1, kUpgradeEnergyBuilding, nullptr);
    Pump pump;
    float at[3];
    Point(at);
    pump.PlaceWithUpgrade(Human().NewObjectId(), at, 0, 0, 0, &item, 1);
    ASSERT_EQ(pump.m_powerState, PowerBuilding::kStarting);
    pump.m_drain = 40;
    Human().m_credits = 0;
    std::vector<int32_t> paidAt;
    int32_t fullSpeedAt = -1, idleAt = -1;
    for (int32_t n = 0; n < 800; ++n) {
        ++gCurrentTick;
        const int32_t credits = Human().m_credits;
        pump.HandleUniverseTick();
        if (Human().m_credits != credits) paidAt.push_back(gCurrentTick);
        if (fullSpeedAt < 0 && pump.PumpSpeed() == PowerBuilding::kFullSpeed) fullSpeedAt = gCurrentTick;
        if (idleAt < 0 && pump.m_powerState == PowerBuilding::kIdle) idleAt = gCurrentTick;
    }
    EXPECT_EQ(paidAt, (std::vector<int32_t>{1020, 1050, 1080}));
    EXPECT_EQ(Human().m_credits, 100) << "40, 40, then the 20 left";
    EXPECT_EQ(m_citadel->m_baseValue, 0);
    EXPECT_EQ(idleAt, 1080 + 301) << "it slows to a stop over 300 ticks after the reserve ran dry";
    EXPECT_EQ(fullSpeedAt, 1080) << "the slowing starts from full speed";
    const int16_t phase = pump.m_pumpPhase;
    ++gCurrentTick;
    pump.HandleUniverseTick();
    EXPECT_EQ(pump.m_pumpPhase, phase) << "idle without reserve, it stands still";

    // A refilled reserve restarts it, at full speed at once since its state is older than 300 ticks.
    m_citadel->m_baseValue = 1000;
    ++gCurrentTick;
    pump.HandleUniverseTick();
    EXPECT_EQ(pump.m_powerState, PowerBuilding::kRunning);
    EXPECT_EQ(pump.PumpSpeed(), PowerBuilding::kFullSpeed);
}

// The pumping is income: a human side whose Wraith is lost is paid nothing, and neither is a computer
// side, though the reserve still drains.
TEST_F(CitadelBuildingsTest, OnlyAHumanSideWhoseWraithLivesGainsTheIncome) {
    struct Case {
        const char* name;
        int32_t side, wraithHitPoints, paid;
    } cases[] = {
        {"a human side, its Wraith alive", 0, 100, 40},
        {"a human side, its Wraith lost", 0, 0, 0},
        {"the Imperium", 4, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& side = *static_cast<CitadelPlayer*>(gPlayerTable[c.side]);
        m_citadel->m_owner = &side;
        m_citadel->m_baseValue = kCitadelDefaultBaseValue;
        gCurrentTick = 1019;
        StructureUpgrade item(m_citadel, 1, kUpgradeEnergyBuilding, nullptr);
        Pump pump;
        float at[3];
        Point(at);
        pump.PlaceWithUpgrade(side.NewObjectId(), at, 0, 0, 0, &item, 1);
        pump.m_drain = 40;
        m_wraith.m_hitPoints = c.wraithHitPoints;
        side.m_credits = 0;
        ++gCurrentTick;
        pump.HandleUniverseTick();
        EXPECT_EQ(side.m_credits, c.paid);
        EXPECT_EQ(m_citadel->m_baseValue, kCitadelDefaultBaseValue - 40);
        pump.RemoveQuietly();
    }
    m_citadel->m_owner = &Human();
}

class Dish : public KsatBuilding {
public:
    Dish() : KsatBuilding(kExtents, 200.0f, nullptr, TurretModelSet{}, nullptr) { m_hitPoints = 3000; }
};

// Charging: 0.5 x energy buildings / dishes still charging a tick, on human sides only.
TEST_F(CitadelBuildingsTest, DishesChargeFromEnergyBuildingsOnHumanSidesOnly) {
    struct Case {
        const char* name;
        int32_t side, energy, dishes;
        float perTick;
    } cases[] = {
        {"two energy buildings, one dish", 0, 2, 1, 1.0f},
        {"one energy building, two dishes", 1, 1, 2, 0.25f},
        {"no energy building", 2, 0, 1, 0.0f},
        {"the Imperium never charges", 4, 2, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& side = *static_cast<CitadelPlayer*>(gPlayerTable[c.side]);
        side.m_upgradeCounts[kUpgradeEnergyBuilding] = c.energy;
        side.m_upgradeCounts[kUpgradeKsatDish] = c.dishes;
        Dish dish;
        float at[3];
        Point(at);
        dish.PlaceWithUpgrade(side.NewObjectId(), at, 0, 0, 0, nullptr, 1);
        dish.m_capacity = 100.0f;
        EXPECT_EQ(dish.m_charge, KsatBuilding::kNotCharging);
        dish.OnLanded();
        ++gCurrentTick;
        dish.HandleUniverseTick();
        EXPECT_FLOAT_EQ(dish.m_charge, c.perTick);
        dish.Remove();
        side.m_upgradeCounts[kUpgradeEnergyBuilding] = side.m_upgradeCounts[kUpgradeKsatDish] = 0;
    }
}

// Charged, the dish counts one ready strike, once; a strike spends it and charging starts again.
// Without a charge, or on a point outside the world, nothing happens.
TEST_F(CitadelBuildingsTest, AChargedDishCountsOneStrikeAndSpendsItOnAStrike) {
    ObjectBank::AddPrototype(kKindKsatStrike, 0, new KsatStrike(), [](const BasicObject* p) -> BasicObject* {
        return new KsatStrike(static_cast<const KsatStrike*>(p));
    });
    StructureUpgrade item(m_citadel, 1, kUpgradeKsatDish, nullptr);
    Dish dish;
    PlaceDish(dish, item);
    EXPECT_EQ(dish.FireStrike(50000, 50000), 1) << "not charged";
    dish.OnLanded();
    const int32_t before = Human().m_callInCounts[kReadyStrikes];
    ChargeDish(dish);
    EXPECT_EQ(Human().m_callInCounts[kReadyStrikes], before + 1) << "counted once";
    EXPECT_NE(dish.m_state & KsatBuilding::kCharged, 0);
    EXPECT_EQ(dish.ChargeRemaining(), 0);

    EXPECT_EQ(dish.FireStrike(4000000000u, 50000), 1) << "a point outside the world";
    EXPECT_EQ(Human().m_callInCounts[kReadyStrikes], before + 1);

    EXPECT_EQ(dish.FireStrike(50000, 50000), 0);
    const BasicObject* strike = Human().m_otherMovers.m_sideNext;
    while (strike && strike->m_kind != kKindKsatStrike) strike = strike->m_sideNext;
    ASSERT_NE(strike, nullptr) << "the strike joins the citadel owner's objects";
    EXPECT_FLOAT_EQ(strike->m_position[1], GetTerrainHeight(50000.0f, 50000.0f) + 10000.0f);
    EXPECT_EQ(Human().m_callInCounts[kReadyStrikes], before);
    EXPECT_FLOAT_EQ(dish.m_charge, 0.0f);
    EXPECT_EQ(dish.ChargeRemaining(), 100);
    dish.Remove();
}
// A sold dish leaves through the teleport effect by its quiet removal: the strike it had charged is no
// longer counted, and its upgrade, which let it go at the sale, is not told of it again.
TEST_F(CitadelBuildingsTest, ADishTeleportedOutLeavesQuietlyAndTakesItsStrikeAlong) {
    ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(),
                             [](const BasicObject* p) -> BasicObject* {
                                 return new TeleportExplosion(static_cast<const TeleportExplosion*>(p));
                             });
    StructureUpgrade item(m_citadel, 1, kUpgradeKsatDish, nullptr);
    Dish dish;
    PlaceDish(dish, item);
    item.m_structure = &dish;
    dish.OnLanded();
    const int32_t before = Human().m_callInCounts[kReadyStrikes];
    ChargeDish(dish);
    ASSERT_EQ(Human().m_callInCounts[kReadyStrikes], before + 1);

    auto* effect = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
    ASSERT_NE(effect, nullptr);
    effect->Begin(Human().NewObjectId(), dish.m_position, 0, &dish, TeleportExplosion::kOut, 0);
    Human().AddObject(effect);
    EXPECT_NE(dish.m_flags & kFlagQuietHardPoint, 0u);
    effect->Finish();
    EXPECT_EQ(dish.m_id, 0);
    EXPECT_EQ(Human().m_callInCounts[kReadyStrikes], before);
    EXPECT_EQ(item.m_structure, &dish) << "the upgrade was told";
}
} // namespace

namespace {

class LevelCitadelTest : public WorldTest {
protected:
    void TearDown() override {
        citadel_scene::FreeCitadels();
        gGamePhase = 0;
        WorldTest::TearDown();
    }
};

// A citadel set up with its level, two energy buildings and a dish: the dish charges at 1.0 a
// tick from the first tick and then counts one ready strike.
TEST_F(LevelCitadelTest, TwoEnergyBuildingsChargeTheLevelsDishAtOneATick) {
    citadel_scene::FilePrototypes();
    citadel_scene::MakeCitadels(50000.0f, 50000.0f);
    auto& side = *static_cast<HumanPlayer*>(gPlayerTable[0]);
    ASSERT_TRUE(citadel_scene::FurnishEnergy(side, 0));
    gGamePhase = kPhaseMission;
    auto* dish = dynamic_cast<KsatBuilding*>(citadel_scene::gTable[0]->m_slots[3]->m_structure);
    ASSERT_NE(dish, nullptr);
    dish->m_capacity = 40.0f;
    for (int32_t n = 0; n < 39; ++n) citadel_scene::Tick();
    EXPECT_FLOAT_EQ(dish->m_charge, 39.0f);
    EXPECT_EQ(dish->m_state & KsatBuilding::kCharged, 0);
    citadel_scene::Tick();
    EXPECT_NE(dish->m_state & KsatBuilding::kCharged, 0);
    EXPECT_EQ(side.m_callInCounts[kReadyStrikes], 1);
}

} // namespace

namespace {

// The level's citadel with its two energy buildings and dish run `ticks` ticks from the same start;
// with `scramble`, every building's drawn pose, arm angle and model matrix are thrown off before
// each tick, as a network game's glide leaves them between ticks. The citadel's sum, tick by tick.
std::vector<int32_t> RunFurnishedCitadel(bool scramble, int32_t ticks) {
    citadel_scene::FilePrototypes();
    citadel_scene::MakeCitadels(50000.0f, 50000.0f);
    auto& side = *static_cast<HumanPlayer*>(gPlayerTable[0]);
    side.m_nextSerial = 1;
    side.m_credits = 0;
    side.m_callInCounts[kReadyStrikes] = 0;
    gCurrentTick = 0;
    gRandomIndex = 0;
    std::vector<int32_t> sums;
    if (!citadel_scene::FurnishEnergy(side, 0)) return sums;
    gGamePhase = kPhaseMission;
    Citadel* citadel = citadel_scene::gTable[0];
    for (int32_t n = 0; n < ticks; ++n) {
        for (int32_t slot = 1; scramble && slot <= 3; ++slot) {
            auto* building = dynamic_cast<Mover*>(citadel->m_slots[slot]->m_structure);
            if (!building) continue;
            building->m_drawnPosition[0] += 777.0f;
            building->m_drawnPosition[1] -= 333.0f;
            building->m_drawnYaw = static_cast<int16_t>((building->m_drawnYaw + 300) & 0x7ff);
            building->m_drawnPitch = static_cast<int16_t>(n * 7 & 0x7ff);
            if (auto* power = dynamic_cast<PowerBuilding*>(building))
                power->m_drawnArmAngle = static_cast<int16_t>(128 + n % 256);
            building->UpdateModelMatrix();
            building->UpdateModelSpheres();
        }
        citadel_scene::Tick();
        sums.push_back(citadel->SumUpgrades() + side.m_credits + gRandomIndex);
    }
    citadel_scene::FreeCitadels();
    return sums;
}

// The energy buildings pump, pay and collide and the dish turns and charges on their simulated poses
// alone: a run whose drawn poses are thrown off every tick keeps every sum of one that draws nothing.
TEST_F(LevelCitadelTest, NothingTheBuildingsDecideReadsTheirDrawnPoses) {
    constexpr int32_t kTicks = 400; // past the pump's 300-tick ramp and many payments
    const std::vector<int32_t> plain = RunFurnishedCitadel(false, kTicks);
    ASSERT_EQ(plain.size(), static_cast<size_t>(kTicks));
    EXPECT_NE(plain.front(), plain.back()) << "the buildings did something";
    EXPECT_EQ(RunFurnishedCitadel(true, kTicks), plain);
}

} // namespace
