// Production pads and their garrison groups: the release timer, the order in which squads fill and
// are sent, the Wraith-proximity rule, the bomber pad's citadel mask, and the group's saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PadScene.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Explosion.h"
#include "objects/PadSettings.h"
#include "objects/ProductionPad.h"
#include "objects/TeleportExplosion.h"
#include "objects/Upgrade.h"
#include "render/CollisionFile.h"
#include "sides/Player.h"
#include "units/AITank.h"
#include "units/UnitBuildingGroup.h"
#include "units/UnitBuildings.h"
#include "world/ObjectBank.h"
#include "world/PrototypeModels.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"
#include "world/WorldTestBase.h"

namespace {

// The level of these tests: rate 300 for every pad, squads of the table's sizes.
class TestSettings : public PadSettingsPort {
public:
    int32_t ReleaseRate(int32_t) override { return 300; }
    int32_t BomberBuildingDistance() override { return 131072; }
    PadSquadSettings Squads(int32_t) override { return m_squads; }
    PadSquadSettings m_squads{2, 3, 4, 12};
};

constexpr float kPadAt[3] = {60000, 0, 60000};

class ProductionPadTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetPadSettingsPort(&m_settings);
        pad_scene::FilePrototypes();
        // The sides' tables name no model until a level fills them: the units here use model 0.
        for (int32_t side = 0; side < kSideCount; ++side)
            for (uint8_t kind : kUnitKinds)
                if (UnitStatRecord* record = TableRecord(side, kind)) {
                    m_savedModels.push_back({record, record->m_base[3], record->m_boosted[3]});
                    record->m_base[3] = record->m_boosted[3] = 0;
                }
        for (uint8_t kind : kUnitKinds)
            if (!ObjectBank::FindPrototype(kind, 0))
                ObjectBank::AddPlainPrototype(kind, 0, uint32_t{kFlagUnit} | uint32_t{kFlagTargetable}, true);
    }
    void TearDown() override {
        SetMissionCitadels(nullptr, 0);
        for (Citadel* c : m_citadels) delete c;
        SetPadSettingsPort(nullptr);
        for (auto it = m_savedModels.rbegin(); it != m_savedModels.rend(); ++it) {
            it->record->m_base[3] = it->base;
            it->record->m_boosted[3] = it->boosted;
        }
        WorldTest::TearDown();
    }

    // The side's own table (the scenario's sides answer a shared tank record instead).
    static UnitStatRecord* TableRecord(int32_t side, uint8_t kind) {
        Player* p = gPlayerTable[side];
        if (side == kSideImperium)
            return static_cast<ImperiumPlayer*>(p)->ImperiumPlayer::GetStatRecord(kind);
        if (side == kSideNatives) return static_cast<NativePlayer*>(p)->NativePlayer::GetStatRecord(kind);
        return static_cast<HumanPlayer*>(p)->HumanPlayer::GetStatRecord(kind);
    }
    ProductionPad* PlacePad(uint8_t kind, int32_t side, const float* at = kPadAt) {
        gCurrentPlayer = gPlayerTable[side];
        return pad_scene::PlacePad(kind, side, at);
    }
    BasicObject* PlaceUnit(uint8_t kind, int32_t side, float x, float z) {
        const int32_t model = gPlayerTable[side]->GetStat(kind, 3, 0);
        BasicObject* unit = ObjectBank::Take(kind, static_cast<int16_t>(model));
        const float at[3] = {x, 0, z};
        unit->Place(gPlayerTable[side]->NewObjectId(), at, 0, 0, 0);
        gPlayerTable[side]->AddObject(unit);
        return unit;
    }
    // The natives' groups made, an enemy for them to go for, and the pad's group.
    UnitBuildingGroup* GroupWithATarget(ProductionPad* pad) {
        GroupUnitBuildings();
        PlaceUnit(kKindAITank, kSideImperium, 70000, 60000);
        gCurrentPlayer = gPlayerTable[kSideNatives];
        return UnitBuildingGroupOf(pad);
    }
    // A released unit walks off, leaving the pad's ground free for the next.
    void WalkOff(AI* unit) {
        Unregister(unit);
        unit->m_position[0] = 20000.0f + 400.0f * static_cast<float>(m_walked++);
        unit->m_position[2] = 20000.0f;
        Register(unit);
    }
    Citadel* AddCitadel(int32_t owner) {
        auto* c = new Citadel();
        c->m_index = static_cast<int32_t>(m_citadels.size());
        c->m_owner = owner >= 0 ? gPlayerTable[owner] : nullptr;
        c->m_centre[0] = 40000;
        c->m_centre[2] = 40000;
        m_citadels.push_back(c);
        // The mission's citadel table, as the grid file hands it over.
        SetMissionCitadels(m_citadels.data(), static_cast<int32_t>(m_citadels.size()));
        return c;
    }

    static constexpr uint8_t kUnitKinds[] = {kKindSoldier, kKindAITank, kKindAav, kKindBomber, kKindWraith};
    struct SavedModel {
        UnitStatRecord* record;
        int32_t base, boosted;
    };
    std::vector<SavedModel> m_savedModels;
    TestSettings m_settings;
    std::vector<Citadel*> m_citadels;
    int32_t m_walked = 0;
};

// Home squads fill first, the fewest first (squad 0 on a tie); then the first attack squad not yet
// sent fills until the group's think sends it; the unit limit ends the releases.
TEST_F(ProductionPadTest, NativeGroupFillsHomeSquadsThenSendsAttackSquads) {
    ProductionPad* pad = PlacePad(kKindSoldierGenerator, kSideNatives);
    GroupUnitBuildings();
    ASSERT_NE(pad->m_group, nullptr);
    auto& group = static_cast<UnitBuildingGroup&>(*pad->m_group);
    EXPECT_EQ(group.m_defenceSquads, 2);
    EXPECT_EQ(group.m_limits[0], 12);
    EXPECT_EQ(UnitBuildingGroupOf(pad), &group); // the natives find the group by its id through its pad
    BasicObject* enemy = PlaceUnit(kKindAITank, kSideImperium, 70000, 60000);

    struct Step {
        int32_t squad;
        bool thinkAfter;
    };
    const Step steps[] = {{0, false}, {1, false}, {0, false}, {1, false}, {0, false}, {1, false}, {2, false},
                          {2, false}, {2, false}, {2, true},  {3, false}, {3, false}, {-1, false}};
    int32_t n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        const int32_t squad = group.Release(pad);
        ASSERT_EQ(squad, step.squad);
        if (squad >= 0) {
            EXPECT_EQ(group.m_target, enemy);
            WalkOff(group.m_heads[squad]);
        }
        if (step.thinkAfter) {
            gCurrentTick = group.m_lastThinkTick + UnitBuildingGroup::kThinkPeriod;
            group.Think();
            EXPECT_EQ(group.m_sent[2], 1);
            EXPECT_EQ(group.m_sizes[2], 4);
            EXPECT_EQ(group.m_sent[0] + group.m_sent[1] + group.m_sent[3], 0);
        }
    }
    // The squads are chains from their newest unit back to the first, led by the group.
    EXPECT_EQ(group.m_heads[0]->m_groupLeader, &group);
    EXPECT_EQ(group.m_sizes[0], 3);

    // A destroyed pad takes a quarter of the limit with it before its group goes.
    EXPECT_EQ(group.RemoveBuilding(kKindSoldierGenerator), 0);
    EXPECT_EQ(group.m_limits[0], 9);
}

// Without anything to attack the group releases nothing, and the pad's first attempt comes on the
// tick after its rate has run out.
TEST_F(ProductionPadTest, PadWaitsForItsRateAndNeedsATarget) {
    ProductionPad* pad = PlacePad(kKindSoldierGenerator, kSideNatives);
    GroupUnitBuildings();
    gCurrentPlayer = gPlayerTable[kSideNatives];
    gCurrentTick = 301;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_lastReleaseTick, 0); // nothing to attack

    PlaceUnit(kKindAITank, kSideImperium, 70000, 60000);
    gCurrentPlayer = gPlayerTable[kSideNatives];
    gCurrentTick = 300;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_lastReleaseTick, 0);
    gCurrentTick = 301;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_lastReleaseTick, 301);
    int32_t placed = 0;
    for (int32_t s = 0; s < UnitBuildingGroup::kSquads; ++s) placed += UnitBuildingGroupOf(pad)->m_sizes[s];
    EXPECT_GE(placed, 1);
    EXPECT_LE(placed, 4); // an infantry pad makes at most four attempts a tick
}

// An AAV lifts off beside its pad from the pad's base, not from its centre's height: 750 out, lowered
// by three times its own first half extent, nose up, ordered to emerge from the pad.
TEST_F(ProductionPadTest, AnAavLiftsOffFromThePadsBase) {
    pad_scene::FileKind<AavBuilding>(kKindAavGenerator);
    const float raised[3] = {kPadAt[0], 400.0f, kPadAt[2]};
    ProductionPad* pad = PlacePad(kKindAavGenerator, kSideNatives, raised);
    ASSERT_NE(pad, nullptr);
    UnitBuildingGroup* group = GroupWithATarget(pad);
    ASSERT_EQ(group->Release(pad), 0);
    const AI* aav = group->m_heads[0];
    ASSERT_NE(aav, nullptr);
    EXPECT_EQ(aav->m_kind, kKindAav);
    const float base = pad->m_position[1] - pad->m_halfExtents[1];
    EXPECT_FLOAT_EQ(aav->m_position[1], base - 3.0f * aav->m_halfExtents[0]);
    const float dx = aav->m_position[0] - pad->m_position[0], dz = aav->m_position[2] - pad->m_position[2];
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 750.0f, 1.0f);
    EXPECT_EQ(aav->m_pitch, 1536);
    ASSERT_NE(aav->m_order, nullptr);
    EXPECT_EQ(aav->m_order->m_code, kOrderEmerge);
}

// Another side's pad releases near a human Wraith only: nearer than 16000, 581 ticks apart, at most
// eight times.
TEST_F(ProductionPadTest, ImperiumPadReleasesNearAWraithAtMostEightTimes) {
    ProductionPad* pad = PlacePad(kKindTankGenerator, kSideImperium);
    auto& human = static_cast<HumanPlayer&>(*gPlayerTable[0]);
    human.m_wraith = PlaceUnit(kKindWraith, 0, kPadAt[0] + 16000.0f, kPadAt[2]);
    human.m_wraith->m_hitPoints = 100;
    gCurrentPlayer = gPlayerTable[kSideImperium];
    gCurrentTick = 1000;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_releaseCount, 0);

    Unregister(human.m_wraith);
    human.m_wraith->m_position[0] = kPadAt[0] + 15000.0f;
    Register(human.m_wraith);
    for (int32_t i = 0; i < 12; ++i) {
        gCurrentTick = 1000 + 581 * i;
        gCurrentPlayer = gPlayerTable[kSideImperium];
        pad->HandleUniverseTick();
        if (i < 8) {
            EXPECT_EQ(pad->m_lastReleaseTick, gCurrentTick);
            BasicObject* last = gPlayerTable[kSideImperium]->m_units.m_sideNext;
            while (last && last->m_sideNext) last = last->m_sideNext;
            ASSERT_NE(last, nullptr);
            WalkOff(static_cast<AI*>(last));
        }
    }
    EXPECT_EQ(pad->m_releaseCount, ProductionPad::kMostProximityReleases);
    human.m_wraith = nullptr;
}

// The bomber pad's mask names citadel i by bit (i + 1) & 31; with every masked citadel friendly it
// neither launches nor starts its rate again.
TEST_F(ProductionPadTest, BomberPadMaskSkipsFriendsAndWrapsIndex31ToBit0) {
    ProductionPad* pad = PlacePad(kKindBomberGenerator, kSideImperium);
    for (int32_t i = 0; i < 32; ++i) AddCitadel(-1);
    gAlliances[kSideImperium][kSideNatives] = gAlliances[kSideNatives][kSideImperium] = 1;
    m_citadels[31]->m_owner = gPlayerTable[kSideNatives];
    pad->m_citadelMask = 1; // bit 0: citadel 31
    gCurrentPlayer = gPlayerTable[kSideImperium];
    gCurrentTick = 400;
    const int32_t drawsBefore = gRandomIndex;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_lastReleaseTick, 0);
    EXPECT_EQ(gRandomIndex, drawsBefore);

    // Citadel 31 in an enemy's hands: the pad picks it and its building, and launches.
    m_citadels[31]->m_owner = gPlayerTable[0];
    BasicObject* building = PlaceUnit(kKindAITank, kSideImperium, 40000, 40000);
    auto* item = new Upgrade(m_citadels[31], 0, 0, building);
    m_citadels[31]->m_slots[0] = item;
    m_citadels[31]->m_installed = 1;
    pad->HandleUniverseTick();
    EXPECT_EQ(pad->m_lastReleaseTick, 400);
    const BasicObject* bomber = gPlayerTable[kSideImperium]->m_units.m_sideNext;
    ASSERT_NE(bomber, nullptr);
    EXPECT_EQ(bomber->m_kind, kKindBomber);
    m_citadels[31]->m_slots[0] = nullptr;
    delete item;
}

// Without a mask the pad bombs the nearest citadel of the human sides still in the game: a player who
// left keeps his citadels, but no bomber goes for them, and the rate starts again all the same.
TEST_F(ProductionPadTest, BomberPadWithoutAMaskSparesThePlayersWhoLeft) {
    ProductionPad* pad = PlacePad(kKindBomberGenerator, kSideImperium);
    auto& human = static_cast<HumanPlayer&>(*gPlayerTable[1]);
    human.SetActive();
    human.m_present = 1;
    Citadel* citadel = AddCitadel(1);
    human.AddOwnedCitadel(citadel);
    BasicObject* building = PlaceUnit(kKindAITank, 1, 40000, 40000);
    auto* item = new Upgrade(citadel, 0, 0, building);
    citadel->m_slots[0] = item;
    citadel->m_installed = 1;
    const auto bombers = [] {
        int32_t n = 0;
        for (const BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
            n += o->m_kind == kKindBomber;
        return n;
    };
    for (float& v : gRandomTable) v = 0.1f; // the first draw chooses a citadel: trunc(2 x 0.1) = 0
    struct Case {
        bool left;
        int32_t launched;
    };
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        human.m_present = c.left ? 0 : 1; // a player's quit clears it; the side stays active
        gCurrentTick += 400;
        gCurrentPlayer = gPlayerTable[kSideImperium];
        const int32_t before = bombers();
        pad->HandleUniverseTick();
        EXPECT_EQ(bombers() - before, c.launched) << c.left;
        EXPECT_EQ(pad->m_lastReleaseTick, gCurrentTick) << c.left;
    }
    human.RemoveOwnedCitadel(citadel);
    citadel->m_slots[0] = nullptr;
    delete item;
}

// A native tank pad's tank comes up out of the ground: placed three times its height offset (its
// collision centre offset's height) below where it stands, it rises on its own and then drives off.
TEST_F(ProductionPadTest, APadsTankStartsBelowTheGroundAndRises) {
    const float extents[3] = {100.0f, 50.0f, 150.0f}, zero[3] = {0.0f, 0.0f, 0.0f};
    ObjectBank::AddPrototype(kKindAITank, 1,
                             new AITank(extents, 160.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero),
                             pad_scene::CopyOf<AITank>);
    UnitStatRecord* record = TableRecord(kSideNatives, kKindAITank);
    ASSERT_NE(record, nullptr);
    record->m_base[3] = record->m_boosted[3] = 1; // the natives' tanks are of the tank class
    ProductionPad* pad = PlacePad(kKindTankGenerator, kSideNatives);
    UnitBuildingGroup* group = GroupWithATarget(pad);
    ASSERT_EQ(group->Release(pad), 0);
    AI* tank = group->m_heads[0];
    ASSERT_NE(dynamic_cast<AITank*>(tank), nullptr);
    const float ground = GetUnitGroundHeight(tank->m_position[0], tank->m_position[2]);
    EXPECT_FLOAT_EQ(tank->m_position[1], ground + 50.0f - 3.0f * 50.0f);
    ASSERT_EQ(tank->m_order->m_code, kOrderEmerge);
    std::vector<float> heights;
    for (int32_t tick = 0; tick < 200 && tank->m_order->m_code == kOrderEmerge; ++tick) {
        ++gCurrentTick;
        gCurrentPlayer = gPlayerTable[kSideNatives];
        tank->Think();
        tank->HandleUniverseTick();
        heights.push_back(tank->m_position[1]);
    }
    EXPECT_NE(tank->m_order->m_code, kOrderEmerge) << "it came out";
    ASSERT_GT(heights.size(), 2u);
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end())) << "it only rose";
    EXPECT_GE(tank->m_position[1], ground + 50.0f) << "on the ground";
    EXPECT_EQ(tank->m_order->m_code, kOrderMoveTo) << "then it drives to its place";
}

// The group's squad record follows its tagged part as plain words; a head id that names no unit of
// the world reads back as an empty squad.
TEST_F(ProductionPadTest, SavedGroupReadsUnknownHeadsAsNone) {
    ProductionPad* pad = PlacePad(kKindSoldierGenerator, kSideNatives);
    UnitBuildingGroup* group = GroupWithATarget(pad);
    ASSERT_EQ(group->Release(pad), 0);
    const int32_t headId = group->m_headIds[0];
    group->m_headIds[1] = group->m_headIds[0] + (1 << 6) * 1000; // names nothing
    group->m_heads[1] = group->m_heads[0];

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SaveStream out;
    out.m_file = file;
    pad->Save(out);
    ASSERT_EQ(out.m_failed, 0);
    std::rewind(file);
    auto* copy = static_cast<ProductionPad*>(ObjectBank::Take(kKindSoldierGenerator, 0));
    SaveStream in;
    in.m_file = file;
    ASSERT_EQ(copy->Load(in), 1);
    ASSERT_NE(UnitBuildingGroupOf(copy), nullptr);
    copy->OnLoaded();
    EXPECT_EQ(UnitBuildingGroupOf(copy)->SquadHead(0)->m_id, headId);
    EXPECT_EQ(UnitBuildingGroupOf(copy)->SquadHead(1), nullptr);
    EXPECT_EQ(UnitBuildingGroupOf(copy)->m_limits[0], 12);

    // A file cut inside the squad words is refused.
    std::rewind(file);
    std::FILE* cut = std::tmpfile();
    char buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::fwrite(buffer, 1, n - 8, cut);
    std::rewind(cut);
    SaveStream shortIn;
    shortIn.m_file = cut;
    EXPECT_EQ(copy->Load(shortIn), 0);
    EXPECT_EQ(copy->m_group, nullptr);
    std::fclose(cut);
    std::fclose(file);

    // Each pad has a group of its own: a record counting two buildings in it is refused, as the
    // group would outlive its pad.
    group->m_buildingCount = 2;
    std::FILE* shared = std::tmpfile();
    SaveStream sharedOut;
    sharedOut.m_file = shared;
    pad->Save(sharedOut);
    group->m_buildingCount = 1;
    std::rewind(shared);
    SaveStream sharedIn;
    sharedIn.m_file = shared;
    EXPECT_EQ(copy->Load(sharedIn), 0);
    EXPECT_EQ(copy->m_group, nullptr);
    std::fclose(shared);
    GiveBackSavedObject(copy);
}

} // namespace
