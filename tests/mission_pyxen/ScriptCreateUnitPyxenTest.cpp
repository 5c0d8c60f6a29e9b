#include "frame/SineTable.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptTestBase.h"
#include "render/WorldSize.h"
#include "sides/UnitStats.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"

namespace {

using ScriptCreateUnitPyxenTest = ScriptTest;

// The earlier build's CREATE_UNIT retries 3000 units from the spot (one draw, the heading, a
// candidate) and places the unit at the tenth candidate even when none fitted. A candidate closer to
// the world's edge than the unit's radius is pulled back inside, so that the unit never stands over it.
TEST_F(ScriptCreateUnitPyxenTest, TheTenthCandidateIsTakenAndKeptInsideTheWorld) {
    InitUnitStats();
    const auto model = static_cast<int16_t>(gPlayerTable[kSideImperium]->GetStat(kKindAITank, kStatModel, 0));
    const float tankExtents[3] = {120.0f, 100.0f, 160.0f};
    auto* tank =
        new scenario::Wanderer(tankExtents, 170.0f, scenario::TankSpheres(), 2, new scenario::TestArt());
    tank->m_kind = kKindAITank;
    tank->m_flags |= kFlagUnit | 0x2000;
    ObjectBank::AddPrototype(kKindAITank, model, tank, scenario::CopyWanderer);
    // The spot is 3072 units from the world's east edge; every candidate heads east, to 72 from it.
    ASSERT_EQ(ParseRules("CREATE_UNIT raider 4 AI_TANK LOC(6, 1, 0) YAW(0) NULL NULL"), 1);
    ScriptEngineCollectRules();
    ClearPassabilityGrid();
    for (int32_t z = 0; z < 8; ++z)
        for (int32_t x = 248; x < 256; ++x) SetPlacementBit(x, z, kPlacementSet);
    for (int32_t i = 0; i < 20; ++i) gRandomTable[i] = 0.25f; // heading 512, east
    gRandomIndex = 0;
    ScriptEngineRun();
    // Ten headings, then the placed unit's scan tick and its teleport effect's two.
    EXPECT_EQ(gRandomIndex, 10 + 3);
    BasicObject* raider = FindScriptName("raider")->LiveObject();
    ASSERT_NE(raider, nullptr);
    EXPECT_FLOAT_EQ(raider->m_position[0], kWorldSize - raider->m_radius);
    EXPECT_FLOAT_EQ(raider->m_position[2], 512.0f);
    raider->Remove();
    ClearPassabilityGrid();
}

} // namespace
