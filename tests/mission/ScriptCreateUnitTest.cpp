#include "ScriptTestBase.h"
#include "frame/AppState.h"
#include "mission/ScriptNames.h"
#include "sides/StatRecords.h"
#include "sides/UnitStats.h"
#include "world/ObjectBank.h"

namespace {

using ScriptCreateUnitTest = ScriptTest;

// CREATE_UNIT takes the unit's model from the side's own stat look-up; with the real tables that
// is a model the bank holds (the old stand-in answered -2 and no unit was ever made).
TEST_F(ScriptCreateUnitTest, AUnitIsMadeWithTheModelTheSideLooksUp) {
    InitUnitStats();
    const int32_t model = gPlayerTable[kSideImperium]->GetStat(33, kStatModel, 0);
    ASSERT_GE(model, 0);
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = 33;
    tank->m_flags |= kFlagUnit | 0x2000;
    ObjectBank::AddPrototype(33, static_cast<int16_t>(model), tank, scenario::CopyWanderer);
    ASSERT_EQ(ParseRules("CREATE_UNIT raider 4 AI_TANK LOC(100, 100, 0) YAW(90) NULL NULL"), 1);
    ScriptEngineCollectRules();
    ScriptEngineRun();
    ScriptEngineRun();
    ASSERT_NE(FindScriptName("raider"), nullptr);
    BasicObject* raider = FindScriptName("raider")->LiveObject();
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->Side(), kSideImperium);
}

// A kind the object bank cannot make (the soldiers have no class yet) is refused while the mission
// runs: the game goes on, a debug text says why, and nothing is made or bound.
TEST_F(ScriptCreateUnitTest, AKindTheBankCannotMakeIsRefusedInPlay) {
    InitUnitStats();
    ASSERT_GE(gPlayerTable[kSideImperium]->GetStat(64, kStatModel, 0), 0);
    ASSERT_EQ(ParseRules("CREATE_UNIT trooper 4 SOLDIER LOC(100, 100, 0) YAW(0) NULL NULL"), 1);
    ScriptEngineCollectRules();
    gGamePhase = kPhaseMission;
    EXPECT_NO_THROW(ScriptEngineRun());
    gGamePhase = 0;
    EXPECT_TRUE(DebugTextsHave("cannot make kind 64"));
    EXPECT_EQ(FindScriptName("trooper")->LiveObject(), nullptr);
    EXPECT_EQ(gPlayerTable[kSideImperium]->m_units.m_sideNext, nullptr);
    EXPECT_EQ(gPlayerTable[kSideImperium]->m_otherMovers.m_sideNext, nullptr);
}

} // namespace
