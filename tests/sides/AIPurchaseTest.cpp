// The strategist's upgrade purchasing: what a purchase step buys, sells to make room, and where, and
// how often it acts.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "sides/AITaskFixture.h"
#include "sides/UnitStats.h"

namespace {

struct HoldingPlan {
    int32_t owner;
    int32_t lode;
    std::vector<int32_t> slots; // upgrade types from slot 0 (the tower's) on; -1 an empty slot; at most
                                // kCitadelSlots
};

// A citadel port that installs into the first free hard point and sells at once, keeping the side's
// counts, and writes down each sale and purchase as "sell c.s" and "buy t at c.s".
class TradeRecorder : public CitadelPort {
public:
    int32_t InstallUpgrade(Citadel* citadel, int32_t type, int32_t slot) override {
        for (int32_t s = slot < 0 ? 1 : slot; s < citadel->m_slotCount; ++s) {
            if (citadel->m_slots[s]) continue;
            auto* item = new Upgrade();
            item->m_citadel = citadel;
            item->m_slot = static_cast<int16_t>(s);
            item->m_type = static_cast<int16_t>(type);
            item->m_structure = new HardPointPiece(kUpgradeTypeKinds[type], 100, 100);
            citadel->m_slots[s] = item;
            ++citadel->m_installed;
            Count(citadel, type, 1);
            m_log.push_back("buy " + std::to_string(type) + " at " + Place(citadel, s));
            return 0;
        }
        return 1;
    }
    void SellUpgrade(Citadel* citadel, int32_t slot) override {
        Upgrade* item = citadel->m_slots[slot];
        m_log.push_back("sell " + Place(citadel, slot));
        Count(citadel, item->m_type, -1);
        delete item->m_structure;
        delete item;
        citadel->m_slots[slot] = nullptr;
        --citadel->m_installed;
    }
    static std::string Place(const Citadel* citadel, int32_t slot) {
        return std::to_string(citadel->m_index) + "." + std::to_string(slot);
    }
    static void Count(const Citadel* citadel, int32_t type, int32_t change) {
        if (auto* side = dynamic_cast<CitadelPlayer*>(citadel->m_owner))
            side->m_upgradeCounts[type] += change;
    }
    std::vector<std::string> m_log;
};

class PurchaseTest : public AITaskTest {
protected:
    void SetUp() override {
        AITaskTest::SetUp();
        InitUnitStats();
        Imperium().ResetLevels();
        Imperium().m_credits = 1000000;
    }
    void TearDown() override {
        SetCitadelPort(nullptr);
        AITaskTest::TearDown();
        m_citadels.clear();
    }
    // The citadels, the strategist over them, and its picture as its planning would see it.
    CommanderAI& Build(const std::vector<HoldingPlan>& plans) {
        float x = 20000.0f;
        for (const HoldingPlan& plan : plans) {
            Citadel* c = MakeCitadel(plan.owner, x, 30000.0f, {}, plan.lode);
            x += 20000.0f;
            EXPECT_LE(plan.slots.size(), size_t{kCitadelSlots}) << "a citadel has no more slots";
            c->m_slotCount = static_cast<int16_t>(std::min(plan.slots.size(), size_t{kCitadelSlots}));
            for (size_t s = 0; s < static_cast<size_t>(c->m_slotCount); ++s)
                if (plan.slots[s] >= 0) m_trades.InstallUpgrade(c, plan.slots[s], static_cast<int32_t>(s));
        }
        m_trades.m_log.clear();
        CommanderAI& ai = Start();
        SetCitadelPort(&m_trades);
        Picture();
        return ai;
    }
    void Picture() {
        CommanderAI& ai = Ai();
        Classify();
        ai.m_emptySlots = ai.m_citadelsWithRoom = 0;
        for (Citadel* c : m_citadels) {
            if (!ai.m_ownCitadels[c->m_index]) continue;
            ai.m_emptySlots += c->m_slotCount - c->m_installed;
            ai.m_citadelsWithRoom += c->m_slotCount > c->m_installed && c->m_baseValue > 0 ? 1 : 0;
        }
    }

    TradeRecorder m_trades;
};

TEST_F(PurchaseTest, AStepBuysWhereTheRulesSayAndSellsOnlyToMakeRoom) {
    constexpr int32_t I = kSideImperium;
    struct Case {
        const char* what;
        std::vector<HoldingPlan> citadels;
        std::vector<std::string> trades;
        int32_t nextKsat; // the next strike after the step (INT_MAX: none)
    };
    const Case cases[] = {
        // Buildings that need no lode go to spent citadels first.
        {"tank building on the spent citadel",
         {{I, 5000, {0, -1}}, {I, 0, {0, -1}}, {I, 5000, {0, -1}}},
         {"buy 2 at 1.1"},
         INT_MAX},
        {"else on the last with lode", {{I, 5000, {0, -1}}, {I, 5000, {0, -1}}}, {"buy 2 at 1.1"}, INT_MAX},
        {"energy where there is lode", {{I, 0, {0, -1}}, {I, 5000, {0, 2, -1}}}, {"buy 10 at 1.2"}, INT_MAX},
        // Free slots only on spent citadels: a building on lode makes way for the energy building and
        // is bought again on the spent citadel.
        {"make room for energy",
         {{I, 5000, {0, 2}}, {I, -1, {0, -1}}},
         {"sell 0.1", "buy 10 at 0.1", "buy 2 at 1.1"},
         INT_MAX},
        // No free slot anywhere: the type the sale pick names goes, from the highest citadel with lode.
        {"sell for energy",
         {{I, 5000, {0, 2, 4}}, {I, 5000, {0, 1, 3}}, {I, 0, {0, 2, 3}}},
         {"sell 1.2", "buy 10 at 1.2"},
         INT_MAX},
        {"sell a spare for a bomber building",
         {{I, 5000, {0, 2, 10}}, {I, 0, {0, 2, 10}}},
         {"sell 1.2", "buy 4 at 1.2"},
         INT_MAX},
        // All five bought: the personality's second energy building, then its dish, which sets the
        // first strike one period ahead.
        {"second energy building",
         {{I, 5000, {0, 2, 10, -1}}, {I, 0, {0, 1, 3, 4}}},
         {"buy 10 at 0.3"},
         INT_MAX},
        {"the dish",
         {{I, 5000, {0, 2, 10, -1}}, {I, 5000, {0, 1, 3, 10}}, {I, 0, {0, 4}}},
         {"buy 5 at 0.3"},
         1000 + 4000},
        // Nothing wanted and no empty slot: nothing happens.
        {"full", {{I, 5000, {0, 2, 10, 4}}, {I, 5000, {0, 1, 3, 10}}, {I, 5000, {0, 5}}}, {}, INT_MAX},
        {"not the enemy's citadel", {{1, 5000, {0, -1}}, {I, 5000, {0, -1}}}, {"buy 2 at 1.1"}, INT_MAX},
    };
    for (const Case& c : cases) {
        CommanderAI& ai = Build(c.citadels);
        gImperiumSettings.m_ksatAttackRate = 4000;
        gCurrentTick = 1000;
        Step(kTaskBuyUpgrades, &CommanderAI::BuyUpgradesStep);
        EXPECT_EQ(m_trades.m_log, c.trades) << c.what;
        EXPECT_EQ(ai.m_nextKsatTick, c.nextKsat) << c.what;
        EXPECT_EQ(ai.m_nextPurchaseTick, 1160) << c.what;
        TearDown();
        SetUp();
    }
}

// The task is dispatched every tick but acts every 160 ticks, and ends once the Imperium holds no
// citadel. Without the credits nothing is bought, and the next step still waits its 160 ticks.
TEST_F(PurchaseTest, AStepActsEvery160TicksAndEndsWithoutCitadels) {
    CommanderAI& ai = Build({{kSideImperium, 0, {0, -1, -1, -1}}, {kSideImperium, 0, {0, -1, -1, -1}}});
    for (gCurrentTick = 1000; gCurrentTick < 1330; ++gCurrentTick) {
        Picture();
        Step(kTaskBuyUpgrades, &CommanderAI::BuyUpgradesStep);
    }
    EXPECT_EQ(m_trades.m_log, (std::vector<std::string>{"buy 2 at 0.1", "buy 4 at 0.2", "buy 1 at 0.3"}));
    Imperium().m_credits = 0;
    gCurrentTick = 1480;
    Step(kTaskBuyUpgrades, &CommanderAI::BuyUpgradesStep);
    EXPECT_EQ(m_trades.m_log.size(), 3u);
    EXPECT_EQ(ai.m_nextPurchaseTick, 1640);
    ai.m_ownCount = 0;
    gCurrentTick = 1640;
    Step(kTaskBuyUpgrades, &CommanderAI::BuyUpgradesStep);
    EXPECT_FALSE(ai.IsTaskActive(kTaskBuyUpgrades));
}

// The dish is sold only while the next strike is far off: at least 1920 ticks and half a period away,
// as the planning decides.
TEST_F(PurchaseTest, TheDishIsSoldOnlyWhileTheNextStrikeIsFarOff) {
    struct Case {
        int32_t ticksToStrike, rate;
        bool ksatRunning;
        int32_t sold; // for an energy building wanted
    } cases[] = {
        {1919, 0, false, 1},  {1920, 3840, false, 5},        {1920, 3842, false, 1},
        {5000, 100, true, 1}, {INT_MAX - 3200, 1, false, 5},
    };
    CommanderAI& ai = Build({{kSideImperium, 5000, {0, 5, 5, 1}}});
    for (const Case& c : cases) {
        gCurrentTick = 3200;
        gImperiumSettings.m_ksatAttackRate = c.rate;
        ai.m_nextKsatTick = gCurrentTick + c.ticksToStrike;
        ai.m_activeTasks = c.ksatRunning ? 1u << kTaskKsatAttack : 0u;
        gCurrentPlayer = gPlayerTable[kSideImperium];
        ai.PlanTasks();
        // Two dishes, one infantry building: the spare dish goes first when it may be sold at all.
        EXPECT_EQ(ai.PickUpgradeToSell(kUpgradeEnergyBuilding), c.sold) << c.ticksToStrike << " " << c.rate;
    }
}

} // namespace
