#include <algorithm>

#include "ScriptTestBase.h"
#include "frame/AppState.h"
#include "frame/SineTable.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptServices.h"
#include "render/Terrain.h"
#include "sides/UnitStats.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"

namespace {

using ScriptCreateUnitTest = ScriptTest;

// CREATE_UNIT takes the unit's model from the side's own stat look-up; with the real tables that
// is a model the bank holds (the old stand-in answered -2 and no unit was ever made).
TEST_F(ScriptCreateUnitTest, AUnitIsMadeWithTheModelTheSideLooksUp) {
    InitUnitStats();
    const int32_t model = gPlayerTable[kSideImperium]->GetStat(kKindAITank, kStatModel, 0);
    ASSERT_GE(model, 0);
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = kKindAITank;
    tank->m_flags |= kFlagUnit | 0x2000;
    ObjectBank::AddPrototype(kKindAITank, static_cast<int16_t>(model), tank, scenario::CopyWanderer);
    // The spot the unit is brought in at.
    struct Arrivals : ScriptServices {
        void TeleportIn(BasicObject* unit, Player& side, const float* spot, int32_t heading) override {
            std::copy(spot, spot + 3, at);
            ScriptServices::TeleportIn(unit, side, spot, heading);
        }
        float at[3] = {0.0f, -1.0f, 0.0f};
    } arrivals;
    SetScriptServices(&arrivals);
    ASSERT_EQ(ParseRules("CREATE_UNIT raider 4 AI_TANK LOC(100, 100, 0) YAW(90) NULL NULL"), 1);
    ScriptEngineCollectRules();
    ScriptEngineRun();
    ScriptEngineRun();
    SetScriptServices(nullptr);
    ASSERT_NE(FindScriptName("raider"), nullptr);
    BasicObject* raider = FindScriptName("raider")->LiveObject();
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->Side(), kSideImperium);
    // It comes in standing on the ground: its collision centre its own height above the terrain.
    EXPECT_FLOAT_EQ(arrivals.at[1], GetTerrainHeight(arrivals.at[0], arrivals.at[2]) + tankExtents[1]);
}

// A kind the object bank cannot make (the soldiers have no class yet) is refused while the mission
// runs: the game goes on, a debug text says why, and nothing is made or bound.
// Every unit kind a script names can be made by the bank now; one whose prototype was not made before
// play is stopped by the play rule and nothing is placed.
TEST_F(ScriptCreateUnitTest, AUnitWithoutItsPrototypeIsStoppedByThePlayRule) {
    InitUnitStats();
    ASSERT_GE(gPlayerTable[kSideImperium]->GetStat(64, kStatModel, 0), 0);
    ASSERT_EQ(ParseRules("CREATE_UNIT trooper 4 SOLDIER LOC(100, 100, 0) YAW(0) NULL NULL"), 1);
    ScriptEngineCollectRules();
    gGamePhase = kPhaseMission;
    EXPECT_ANY_THROW(ScriptEngineRun());
    gGamePhase = 0;
    EXPECT_TRUE(DebugTextsHave("Trying to make prototype of 64 during gameplay"));
    EXPECT_EQ(gPlayerTable[kSideImperium]->m_units.m_sideNext, nullptr);
    EXPECT_EQ(gPlayerTable[kSideImperium]->m_otherMovers.m_sideNext, nullptr);
}

// The placement of CREATE_UNIT from a fixed table position: the requested square first, then up to
// ten candidates round it, each drawn as a distance and a heading (two draws). The tenth is drawn
// and never used: when no earlier one fits, the tank goes back to the object bank.
TEST_F(ScriptCreateUnitTest, PlacementRetriesDrawTwiceACandidateAndGiveUpAtTheTenth) {
    InitUnitStats();
    const auto model = static_cast<int16_t>(gPlayerTable[kSideImperium]->GetStat(33, kStatModel, 0));
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = 33;
    tank->m_flags |= kFlagUnit | 0x2000;
    ObjectBank::AddPrototype(33, model, tank, scenario::CopyWanderer);
    ASSERT_EQ(ParseRules("CREATE_UNIT raider 4 AI_TANK LOC(100, 100, 0) YAW(0) NULL NULL"), 1);
    ScriptEngineCollectRules();

    // The requested spot is square (156, 100); a far candidate lies 340 + 2633 units east of it.
    constexpr float kX = 131072.0f - 51200.0f, kZ = 51200.0f;
    const float farX = kX + 2973.0f * SinOf(512), farZ = kZ + 2973.0f * CosOf(512);
    struct Case {
        const char* what;
        int32_t blockedReach; // squares blocked round the spot's: -1 none, 0 the spot's alone
        int32_t farCandidate; // the candidate (from 1) drawn far away, 0 for none
        int32_t draws;
        bool placed;
        float x, z;
    };
    const Case cases[] = {
        {"a clear square", -1, 0, 0, true, kX, kZ},
        {"a set square with free neighbours", 0, 0, 0, true, kX, kZ},
        {"an enclosed square, the first candidate free", 1, 1, 2, true, farX, farZ},
        {"the ninth candidate free", 3, 9, 18, true, farX, farZ},
        {"only the tenth candidate free", 3, 10, 20, false, 0, 0},
    };
    for (const Case& c : cases) {
        ClearPassabilityGrid();
        for (int32_t dz = -c.blockedReach; dz <= c.blockedReach; ++dz)
            for (int32_t dx = -c.blockedReach; dx <= c.blockedReach; ++dx)
                SetPlacementBit(156 + dx, 100 + dz, kPlacementSet);
        // Near candidates: the least distance (340) straight ahead, inside the blocked squares.
        for (int32_t i = 0; i < 20; ++i) gRandomTable[i] = 0.0f;
        if (c.farCandidate > 0) {
            gRandomTable[2 * (c.farCandidate - 1)] = 0.99f;     // 340 + trunc(2660 x 0.99)
            gRandomTable[2 * (c.farCandidate - 1) + 1] = 0.25f; // heading 512
        }
        gRandomIndex = 0;
        ScriptEngineRun();
        // A placed unit takes one more value for its first scan tick, and its teleport effect two (its
        // sequence and its mirroring).
        EXPECT_EQ(gRandomIndex, c.draws + (c.placed ? 3 : 0)) << c.what;
        BasicObject* raider = FindScriptName("raider")->LiveObject();
        ASSERT_EQ(raider != nullptr, c.placed) << c.what;
        const ListNode* spare = ObjectBank::FindPrototype(33, model)->m_next;
        if (!raider) {
            // Back in the bank, in no side's list.
            EXPECT_NE(spare, nullptr) << c.what;
            EXPECT_EQ(gPlayerTable[kSideImperium]->m_units.m_sideNext, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(spare, nullptr) << c.what;
        EXPECT_FLOAT_EQ(raider->m_position[0], c.x) << c.what;
        EXPECT_FLOAT_EQ(raider->m_position[2], c.z) << c.what;
        raider->Remove();
    }
    ClearPassabilityGrid();
}

} // namespace
