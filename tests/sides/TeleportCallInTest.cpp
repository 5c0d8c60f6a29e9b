// A side's call-ins and recycling carried by the teleport effect: what arrives is placed and listed
// with its own id at once but shows only when the transfer ends; what is recycled is refunded and
// marked leaving at once and leaves the world when the transfer ends.
#include "objects/TeleportExplosion.h"
#include "sides/AISpawnFixture.h"
#include "sides/CommandFixture.h"
#include "world/PlayerBase.h"
#include "world/WorldScenario.h"

namespace {

class TeleportCallInTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        gCurrentTick = 500;
    }
    // Units and effects of the game's own classes: the teleports are the game's own.
    void FileBank() override {
        scenario::FileEffects();
        spawn_fixture::FileSpawnPrototypes();
    }
    void TearDown() override {
        Side().m_wraith = nullptr;
        spawn_fixture::ClearSpawned();
        CommandTest::TearDown();
    }
    TeleportExplosion* Effect() {
        for (BasicObject* o = Side().m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
            if (auto* effect = dynamic_cast<TeleportExplosion*>(o)) return effect;
        return nullptr;
    }
    bool Listed(const BasicObject* object) {
        for (BasicObject* o = Side().m_units.m_sideNext; o; o = o->m_sideNext)
            if (o == object) return true;
        return false;
    }
    // The side's effects tick `n` times, as the tick loop's walk of its other movers does.
    void Tick(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ++gCurrentTick;
            for (BasicObject* o = Side().m_otherMovers.NextLiveInList(); o;) {
                BasicObject* next = o->NextLiveInList();
                o->HandleUniverseTick();
                o = next;
            }
        }
    }
};

TEST_F(TeleportCallInTest, ACalledInUnitArrivesWithItsIdAndShowsWhenTheTransferEnds) {
    const int32_t tick = gCurrentTick;
    ASSERT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 0);
    BasicObject* tank = Side().m_units.m_sideNext;
    ASSERT_NE(tank, nullptr);
    TeleportExplosion* effect = Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(TeleportModeOf(effect), TeleportExplosion::kIn);
    EXPECT_EQ(TeleportModeOf(tank), -1);
    EXPECT_EQ(effect->m_startTick, tick);
    // Listed with an id of its own side, apart from the effect's, and hidden while it arrives.
    const int32_t id = tank->m_id;
    EXPECT_EQ(SideOfId(id), &Side());
    EXPECT_NE(id, effect->m_id);
    EXPECT_EQ(effect->m_target, tank);
    EXPECT_EQ(effect->m_targetId, id);
    EXPECT_EQ(Side().FindObject(id), tank);
    EXPECT_EQ(Side().m_liveTanks, 1);
    EXPECT_NE(tank->m_flags & kFlagHidden, 0u);
    Tick(TeleportExplosion::kTransferTicks - 1);
    EXPECT_NE(tank->m_flags & kFlagHidden, 0u) << "still arriving one tick before the end";
    Tick(1);
    EXPECT_EQ(tank->m_flags & kFlagHidden, 0u);
    EXPECT_EQ(tank->m_id, id);
    EXPECT_EQ(effect->m_target, nullptr);
    EXPECT_TRUE(Listed(tank));
}

TEST_F(TeleportCallInTest, ARecycledUnitIsRefundedAndLeavesWhenTheTransferEnds) {
    ASSERT_EQ(Side().DeliverUnit(kKindAITank, 1, 199, 6000.0f, 1000.0f), 0);
    BasicObject* tank = Side().m_units.m_sideNext;
    ASSERT_NE(tank, nullptr);
    Tick(TeleportExplosion::kTransferTicks);
    ASSERT_EQ(tank->m_flags & kFlagHidden, 0u);
    const int32_t id = tank->m_id;
    tank->m_hitPoints = tank->GetMaxHitPoints() / 2;
    const int32_t refund = static_cast<int32_t>(static_cast<float>(Side().GetUnitPrice(kKindAITank)) *
                                                static_cast<float>(tank->m_hitPoints) /
                                                static_cast<float>(tank->GetMaxHitPoints()));
    ASSERT_GT(refund, 0);
    Side().m_credits = 0;
    RunInt(45, id);
    EXPECT_EQ(Side().m_credits, refund) << "refunded at once";
    TeleportExplosion* effect = nullptr;
    for (BasicObject* o = Side().m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList())
        if (auto* e = dynamic_cast<TeleportExplosion*>(o); e && e->m_mode == TeleportExplosion::kOut)
            effect = e;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(TeleportModeOf(effect), TeleportExplosion::kOut);
    EXPECT_EQ(effect->m_targetId, id);
    EXPECT_NE(tank->m_flags & kFlagLeavingWorld, 0u);
    EXPECT_TRUE(Listed(tank));
    // A second recycle of a leaving unit neither refunds nor starts another transfer.
    RunInt(45, id);
    EXPECT_EQ(Side().m_credits, refund);
    Tick(TeleportExplosion::kTransferTicks - 1);
    EXPECT_TRUE(Listed(tank)) << "still leaving one tick before the end";
    Tick(1);
    EXPECT_FALSE(Listed(tank));
    EXPECT_EQ(Side().FindObject(id), nullptr);
    EXPECT_EQ(effect->m_target, nullptr);
}

// With no effect to be had the transfer is made at once, and a unit for a side that is not there
// goes back to the bank.
TEST_F(TeleportCallInTest, WithoutAnEffectTheTransferIsMadeAtOnce) {
    BasicObject* tank = ObjectBank::Take(kKindAITank, 0);
    const float point[3] = {30000.0f, 0.0f, 30000.0f};
    BeginTeleport(nullptr, Side().NewObjectId(), point, 0, tank, TeleportExplosion::kIn);
    EXPECT_TRUE(Listed(tank));
    EXPECT_EQ(tank->m_flags & kFlagHidden, 0u);
    EXPECT_EQ(tank->m_position[0], 30000.0f);
    BeginTeleport(nullptr, Side().NewObjectId(), point, 0, tank, TeleportExplosion::kOut);
    EXPECT_FALSE(Listed(tank));
    BasicObject* stray = ObjectBank::Take(kKindAITank, 0);
    ListNode* next = ObjectBank::FindPrototype(kKindAITank, 0)->m_next;
    BeginTeleport(nullptr, kIdSideMask, point, 0, stray, TeleportExplosion::kIn);
    EXPECT_EQ(ObjectBank::FindPrototype(kKindAITank, 0)->m_next, stray);
    EXPECT_EQ(stray->m_next, next);
}

} // namespace
