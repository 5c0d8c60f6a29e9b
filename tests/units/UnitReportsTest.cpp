// The radio reports of the local player's tanks and soldiers: spaced from the side's last report, picked
// by the machine's own generator, never a draw of the shared table.
#include "Battle.h"
#include "UnitFixture.h"

namespace {

class UnitReportsTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        gCurrentTick = 5000;
    }
};

TEST_F(UnitReportsTest, ReportsKeepTheirSpacingAndLeaveTheSharedTableAlone) {
    struct Case {
        const char* name;
        uint8_t kind;
        int32_t side;
        int32_t event;
        int32_t since;       // ticks since the side's last report
        int16_t first, last; // the rows it may pick; 0, 0 when it stays silent
    };
    const Case cases[] = {
        {"soldier hit, 288 on", kKindSoldier, 0, 0, 288, 0, 0},
        {"soldier hit, 289 on", kKindSoldier, 0, 0, 289, 63, 74},
        {"soldier engaging, 288 on", kKindSoldier, 0, 2, 288, 0, 0},
        {"soldier engaging, 289 on", kKindSoldier, 0, 2, 289, 55, 55},
        {"tank hit, 288 on", kKindAITank, 0, 0, 288, 0, 0},
        {"tank hit, 289 on", kKindAITank, 0, 0, 289, 102, 112},
        {"tank engaging, 96 on", kKindAITank, 0, 2, 96, 0, 0},
        {"tank engaging, 97 on", kKindAITank, 0, 2, 97, 97, 101},
        {"tank arriving, 1 on", kKindAITank, 0, 3, 1, 0, 0},
        {"tank arriving, 2 on", kKindAITank, 0, 3, 2, 113, 120},
        {"another side's soldier", kKindSoldier, 1, 0, 1000, 0, 0},
        {"the Imperium's tank", kKindAITank, kSideImperium, 2, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicObject* unit = c.kind == kKindSoldier
                                ? static_cast<BasicObject*>(battle::PlaceSoldier(c.side, 20000.0f, 20000.0f))
                                : static_cast<BasicObject*>(battle::PlaceTank(c.side, 20000.0f, 20000.0f));
        ASSERT_NE(unit, nullptr);
        auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
        local->m_lastSpeechTick = gCurrentTick - c.since;
        local->m_lastSpeech = 0;
        const int32_t index = gRandomIndex;
        unit->Announce(c.event);
        EXPECT_EQ(gRandomIndex, index);
        const bool spoke = c.first != 0;
        EXPECT_EQ(local->m_lastSpeechTick == gCurrentTick, spoke);
        if (spoke) {
            EXPECT_GE(local->m_lastSpeech, c.first);
            EXPECT_LE(local->m_lastSpeech, c.last);
        }
        gCurrentTick += 1000;
    }
}

} // namespace
