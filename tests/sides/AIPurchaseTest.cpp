// The strategist's upgrade purchasing: what a purchase step buys, sells to make room, and where, and
// how often it acts.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "frame/AppState.h"
#include "objects/UpgradePool.h"
#include "sides/AITaskFixture.h"
#include "sides/PlainBuildings.h"
#include "sides/UnitStats.h"

namespace {

struct HoldingPlan {
    int32_t owner;
    int32_t lode;
    std::vector<int32_t> slots; // upgrade types from slot 0 (the tower's) on; -1 an empty slot; at most
                                // kCitadelSlots
};

// The citadels' trades as a step leaves them: each hard point whose item went is "sell c.s", each that
// holds a new item "buy t at c.s". The test's own buildings are put in directly, keeping the side's
// counts.
class TradeRecorder {
public:
    static void Install(Citadel* citadel, int32_t type, int32_t slot) {
        auto* item = new Upgrade();
        item->m_citadel = citadel;
        item->m_slot = static_cast<int16_t>(slot);
        item->m_type = static_cast<int16_t>(type);
        item->m_structure = new HardPointPiece(kUpgradeTypeKinds[type], 100, 100);
        citadel->m_slots[slot] = item;
        ++citadel->m_installed;
        if (auto* side = dynamic_cast<CitadelPlayer*>(citadel->m_owner)) side->m_upgradeCounts[type] += 1;
    }
    // What the citadels hold now, to compare after a step, and their buildings: a sold item lets go
    // of its building, so it is noted while the item still holds it.
    void Look(const std::vector<Citadel*>& citadels) {
        m_held.clear();
        m_heldBuildings.clear();
        for (Citadel* c : citadels)
            for (int32_t s = 0; s < c->m_slotCount; ++s) {
                m_held.push_back(c->m_slots[s]);
                m_heldBuildings.push_back(c->m_slots[s] ? c->m_slots[s]->m_structure : nullptr);
            }
    }
    void Record(const std::vector<Citadel*>& citadels) {
        size_t i = 0;
        for (Citadel* c : citadels) {
            for (int32_t s = 0; s < c->m_slotCount; ++s, ++i) {
                Upgrade* before = m_held[i];
                Upgrade* now = c->m_slots[s];
                if (before == now) continue;
                if (before) {
                    m_log.push_back("sell " + Place(c, s));
                    // The bank takes back what it made; the test's own buildings are the test's.
                    if (BasicObject* building = m_heldBuildings[i]; building && !building->m_prototype)
                        m_sold.push_back(building);
                }
                if (now) m_log.push_back("buy " + std::to_string(now->m_type) + " at " + Place(c, s));
            }
        }
        Look(citadels);
    }
    static std::string Place(const Citadel* citadel, int32_t slot) {
        return std::to_string(citadel->m_index) + "." + std::to_string(slot);
    }
    std::vector<std::string> m_log;
    std::vector<Upgrade*> m_held;
    std::vector<BasicObject*> m_heldBuildings;
    std::vector<BasicObject*> m_sold; // the test's buildings of the items sold
};

class PurchaseTest : public AITaskTest {
protected:
    void SetUp() override {
        AITaskTest::SetUp();
        InitUnitStats();
        Imperium().ResetLevels();
        Imperium().m_credits = 1000000;
        m_phase = gGamePhase;
        gGamePhase = kPhaseMission; // the purchases are made in play
        FilePlainBuildings(Imperium());
    }
    void TearDown() override {
        gGamePhase = m_phase;
        FreeUpgradePool();
        AITaskTest::TearDown();
        m_citadels.clear();
        for (BasicObject* building : m_trades.m_sold) delete building;
        m_trades = TradeRecorder();
        ObjectBank::FreeAll();
    }
    // A purchase step, its trades written down.
    void Trade() {
        m_trades.Look(m_citadels);
        Step(kTaskBuyUpgrades, &CommanderAI::BuyUpgradesStep);
        m_trades.Record(m_citadels);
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
                if (plan.slots[s] >= 0) TradeRecorder::Install(c, plan.slots[s], static_cast<int32_t>(s));
        }
        CommanderAI& ai = Start();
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
    int32_t m_phase = 0;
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
        Trade();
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
        Trade();
    }
    EXPECT_EQ(m_trades.m_log, (std::vector<std::string>{"buy 2 at 0.1", "buy 4 at 0.2", "buy 1 at 0.3"}));
    // The fixture's carrier kind is a plain mover, which cannot fly: what each purchase took for it
    // went back to the bank, the same spare each time.
    int32_t spares = 0;
    for (const BasicObject* o = ObjectBank::FindPrototype(kKindUpgradeCarrier, 0); o->m_next;
         o = static_cast<const BasicObject*>(o->m_next))
        ++spares;
    EXPECT_EQ(spares, 1);
    Imperium().m_credits = 0;
    gCurrentTick = 1480;
    Trade();
    EXPECT_EQ(m_trades.m_log.size(), 3u);
    EXPECT_EQ(ai.m_nextPurchaseTick, 1640);
    ai.m_ownCount = 0;
    gCurrentTick = 1640;
    Trade();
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
