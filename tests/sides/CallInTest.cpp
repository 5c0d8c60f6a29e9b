/*
 * Sends a side's call-in commands through its command queue and checks what each one costs,
 * delivers and reports. A test usually gives the side buildings or towers, sets credits and
 * free-unit counts directly, runs one command code, then reads the side's fields and what the
 * recording services wrote down. That state carries over from step to step within a test, so steps
 * that need a fresh start clear the recorders or take buildings back by hand. Expected amounts are
 * worked out from the side's own prices, not written as fixed sums.
 */
#include <cmath>

#include "sides/CallInFixture.h"
#include "world/ObjectKinds.h"

namespace {

// The tank call-in by table: credits, free tanks and the tank buildings (in walk order) decide
// what is delivered, what is paid and what the local player is told.
TEST_F(CallInTest, TankCallInsByCreditsFreeUnitsAndBuildings) {
    // The price comes from the side, so the rows stay relative to it: price - 1 is one credit
    // short, 10 * price is ample.
    const int32_t price = Side().GetUnitPrice(33);
    ASSERT_GT(price, 0);
    const std::string costs = "Unit costs $" + std::to_string(price) + " to produce";
    // A wait above 0 means the building is still producing and is passed over. produce is the
    // answer the recorded production gives: 0 accepts the order, 6 has no room, 8 is over the
    // limit.
    struct Building {
        int32_t wait, produce;
    };
    // An empty text stands for the cost message, which is built at run time because it holds the
    // price. Any other text is compared as written.
    struct Case {
        const char* name;
        int32_t credits, free;
        std::vector<Building> buildings;
        const char* text; // null: done, nothing said
        // produced counts orders put to a building, refused ones too: the row with {0, 6} has
        // produced 1 but paid 0. delivered counts tanks that joined the side at once, which in
        // these rows happens only with a free tank.
        int32_t paid, freeLeft, produced, delivered;
    } cases[] = {
        {"free tank when short of credits", price - 1, 1, {{0, 0}}, nullptr, 0, 0, 0, 1},
        {"short of credits, no free tank", price - 1, 0, {{0, 0}}, "", 0, 0, 0, 0},
        {"only building producing", 10 * price, 0, {{5, 0}}, "Production not ready", 0, 0, 0, 0},
        {"ready one delivers, producing one last", 10 * price, 0, {{0, 0}, {5, 0}}, nullptr, price, 0, 1, 0},
        {"ready one out of room, producing one last",
         10 * price,
         0,
         {{0, 6}, {5, 0}},
         "Production not ready",
         0,
         0,
         1,
         0},
        {"ready one out of room", 10 * price, 0, {{0, 6}}, "No room to place unit", 0, 0, 1, 0},
        {"over the limit", 10 * price, 0, {{0, 8}}, "Tanks Over Max", 0, 0, 1, 0},
        {"no building", 10 * price, 0, {}, "You do not have that upgrade", 0, 0, 0, 0},
        {"no building, a free tank", 0, 2, {}, nullptr, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < static_cast<int32_t>(c.buildings.size()); ++i) {
            // Buildings go into slots 1, 2 and so on of citadel 0, so a row's list order is the
            // order in which they are walked.
            CallInItem& item = Give(0, 1 + i, kUpgradeTankBuilding, 33);
            item.wait = c.buildings[static_cast<size_t>(i)].wait;
            item.produce = c.buildings[static_cast<size_t>(i)].produce;
        }
        Side().m_credits = c.credits;
        Side().m_freeTanks = c.free;
        // Tanks brought in by earlier rows are not removed, so the live count is set back to 0 for
        // each row.
        Side().m_liveTanks = 0;
        S().m_texts.clear();
        S().m_sounds.clear();
        S().m_produced.clear();
        // Counted before the command because the side keeps the tanks of earlier rows; only the
        // difference belongs to this row.
        const size_t units = Side().CountObjects(kKindAITank);
        RunFloats(28, 0.0f, 0.0f);
        // Three cases: null expects no text, "" expects the cost message, anything else expects
        // itself.
        const std::string expected = c.text && !*c.text ? costs : c.text ? c.text : "";
        EXPECT_EQ(S().m_texts, c.text ? std::vector<std::string>{expected} : std::vector<std::string>{});
        // Every refusal in the table comes with exactly one sound, row 123, and every success is
        // silent.
        EXPECT_EQ(S().m_sounds, c.text ? std::vector<int32_t>{123} : std::vector<int32_t>{});
        EXPECT_EQ(Side().m_credits, c.credits - c.paid);
        EXPECT_EQ(Side().m_freeTanks, c.freeLeft);
        EXPECT_EQ(S().m_produced.size(), size_t(c.produced));
        EXPECT_EQ(static_cast<size_t>(Side().CountObjects(kKindAITank)) - units, size_t(c.delivered));
        // The building must go from the owned citadels, the slots and the upgrade counts alike.
        // Otherwise the rows without a building could still find one from the row before.
        Side().RemoveOwnedCitadel(&m_citadels[0]);
        m_citadels[0].m_owner = nullptr;
        for (Upgrade*& slot : m_citadels[0].m_slots) slot = nullptr;
        for (int32_t& n : Side().m_upgradeCounts) n = 0;
    }
}

// Refusals of another machine's side change nothing and show nothing here; a dead Wraith calls
// nothing in.
TEST_F(CallInTest, RemoteRefusalsShowNothingAndADeadWraithCallsNothing) {
    // The side owns nothing here, so the command is refused. With another player as the local one,
    // the refusal must stay unseen and unheard.
    gLocalPlayer = gPlayerTable[0];
    RunFloats(28, 0.0f, 0.0f);
    EXPECT_TRUE(S().m_texts.empty());
    EXPECT_TRUE(S().m_sounds.empty());
    gLocalPlayer = &Side();
    // A free tank needs neither credits nor a building, so if the count stays at 1 the command was
    // stopped by the dead Wraith and not by a shortage.
    Side().m_freeTanks = 1;
    m_wraith.m_hitPoints = 0;
    RunFloats(28, 0.0f, 0.0f);
    EXPECT_EQ(Side().m_freeTanks, 1);
}

// Soldiers: the count travels with the command; a free call-in brings the whole squad.
TEST_F(CallInTest, SoldierSquadsAndFreeSquads) {
    Give(0, 1, kUpgradeInfantryBuilding, 64);
    Side().m_credits = 100000;
    RunByte(27, 4);
    ASSERT_EQ(S().m_produced.size(), 1u);
    EXPECT_EQ(S().m_produced[0].a, 4);
    // One unit price pays for the whole squad of four, not for each soldier.
    EXPECT_EQ(Side().m_credits, 100000 - Side().GetUnitPrice(64));
    // With the building gone, the second call can only be met from the free squads.
    Side().RemoveOwnedCitadel(&m_citadels[0]);
    Side().m_upgradeCounts[kUpgradeInfantryBuilding] = 0;
    Side().m_freeSoldiers = 1;
    RunByte(27, 4);
    // One free call-in is used up and four soldiers arrive, the number sent with the command.
    EXPECT_EQ(Side().CountObjects(kKindSoldier), 4);
    EXPECT_EQ(Side().m_freeSoldiers, 0);
}

// Bombers go from the ready building nearest the target point.
TEST_F(CallInTest, BombersGoFromTheReadyBuildingNearestTheTarget) {
    Side().m_credits = 100000;
    Give(0, 1, kUpgradeBomberBuilding, 38);
    Give(2, 1, kUpgradeBomberBuilding, 38);
    // Still producing, so this building is out of the choice wherever it stands.
    Give(3, 1, kUpgradeBomberBuilding, 38).wait = 9;
    RunFloats(30, 110000.0f, 60000.5f);
    ASSERT_EQ(S().m_produced.size(), 1u);
    EXPECT_EQ(S().m_produced[0].item, UpgradeAt(2, 1));
    EXPECT_EQ(S().m_produced[0].a, 110000);
    // The target reaches production in whole units: 60000.5 is cut to 60000.
    EXPECT_EQ(S().m_produced[0].b, 60000);
    // Free bomber: launched from 15000 units round the target, no credits taken.
    for (int32_t c : {0, 2}) UpgradeAt(c, 1)->wait = 3;
    // Both ready buildings were just set to wait, so only the free bomber can answer this call.
    Side().m_freeBombers = 1;
    const int32_t credits = Side().m_credits;
    RunFloats(30, 30000.0f, 40000.0f);
    ASSERT_EQ(Launched().size(), 1u);
    const ParkedBomber* b = Launched()[0];
    // Only the distance from the target is checked, not the direction. The 2 units of slack allow
    // for float rounding.
    EXPECT_NEAR(std::hypot(b->m_position[0] - 30000.0f, b->m_position[2] - 40000.0f), 15000.0f, 2.0f);
    // The bomber starts away from the target, but the attack at the end of its run lies exactly on
    // the point asked for.
    EXPECT_EQ(b->RunX(), 30000.0f);
    EXPECT_EQ(b->RunZ(), 40000.0f);
    EXPECT_EQ(Side().m_freeBombers, 0);
    EXPECT_EQ(Side().m_credits, credits);
}

// Turrets: the citadel turret nearest the driven vehicle within 14000 (approximate distance).
TEST_F(CallInTest, TurretsNeedANearCitadelTurretWithTurretsLeft) {
    const int32_t price = Side().GetUnitPrice(34);
    // The odd 10 credits show that exactly one price is taken: 10 * price + 10 must become 9 *
    // price + 10.
    Side().m_credits = 10 * price + 10;
    // Sends the same target each time, so only the tower, grid or credits changed between calls
    // can alter the answer. An empty string means the call was not refused.
    auto call = [&] {
        S().m_texts.clear();
        RunFloats(43, 61234.7f, 70000.0f);
        return S().m_texts.empty() ? std::string() : S().m_texts[0];
    };
    EXPECT_EQ(call(), "You don't own a citadel tower");
    CitadelTurretUpgrade& tower = GiveTower(1);
    BasicObject* building = tower.m_structure;
    building->m_position[0] = 80000.0f; // 20000 from the Wraith at 60000
    EXPECT_EQ(call(), "Citadel tower too far away");
    // 74000 - 60000 is exactly 14000, which still counts as near enough; 74001 is refused further
    // down.
    building->m_position[0] = 74000.0f;
    tower.m_turretsAvailable = 0;
    EXPECT_EQ(call(), "No turrets available");
    tower.m_turretsAvailable = 3;
    EXPECT_EQ(call(), "");
    // The turret comes in at the centre of the cell asked for.
    ASSERT_EQ(TurretTeleports().size(), 1u);
    const TeleportExplosion* sent = TurretTeleports().back();
    EXPECT_EQ(sent->m_target->m_kind, 34);
    // Cells are 512 wide. 61234.7 falls in cell 119, which starts at 119 * 512 = 60928, and 70000
    // in cell 136, which starts at 69632; half a cell, 256, leads to the centre.
    EXPECT_EQ(sent->m_position[0], 60928.0f + 256.0f);
    EXPECT_EQ(sent->m_position[2], 69632.0f + 256.0f);
    EXPECT_EQ(tower.m_turretsAvailable, 2);
    EXPECT_EQ(Side().m_credits, 9 * price + 10);
    // No free cell anywhere: no room, nothing paid.
    for (int32_t x = 0; x < 256; ++x)
        for (int32_t z = 0; z < 256; ++z) SetPlacementBit(x, z, kPlacementSet);
    EXPECT_EQ(call(), "No room to place unit");
    EXPECT_EQ(Side().m_credits, 9 * price + 10);
    EXPECT_EQ(tower.m_turretsAvailable, 2);
    // With the grid still full, the later calls would have no cell to use.
    ClearPassabilityGrid();
    building->m_position[0] = 74001.0f;
    EXPECT_EQ(call(), "Citadel tower too far away");
    building->m_position[0] = 74000.0f;
    // The tower is back in range and has two turrets left, so the missing credit is the only
    // reason to refuse.
    Side().m_credits = price - 1;
    EXPECT_EQ(call(), "Unit costs $" + std::to_string(price) + " to produce");
    // A SAM site takes the same path.
    Side().m_credits = 10 * price;
    // The range is measured from the vehicle to the tower, not to the target: a point near the
    // map's corner is accepted. It lies in cell 0, whose centre is 256.
    RunFloats(44, 1.0f, 2.0f);
    // The list keeps growing, so a total of two also shows that the refused calls in between sent
    // nothing.
    ASSERT_EQ(TurretTeleports().size(), 2u);
    sent = TurretTeleports().back();
    EXPECT_EQ(sent->m_target->m_kind, 36);
    EXPECT_EQ(sent->m_position[0], 256.0f);
    EXPECT_EQ(sent->m_position[2], 256.0f);
}

// There are ample credits, so the refusal is about the missing upgrade. With one free unit of each
// sort, a sum of 4 shows that none was taken.
TEST_F(CallInTest, StrikeWithoutADishUsesNoFreeUnit) {
    Side().m_credits = 1000000;
    Side().m_freeSoldiers = Side().m_freeTanks = Side().m_freeAavs = Side().m_freeBombers = 1;
    RunFloats(31, 5000.0f, 5000.0f);
    EXPECT_EQ(S().m_texts, std::vector<std::string>{"You do not have that upgrade"});
    EXPECT_EQ(Side().m_freeBombers + Side().m_freeSoldiers + Side().m_freeTanks + Side().m_freeAavs, 4);
}

// Repairs: the missing hit points at 0.6 of the price per maximum hit point, as far as the
// credits go.
TEST_F(CallInTest, RepairsBuyTheMissingHitPointsAsFarAsTheCreditsGo) {
    CallInItem& item = Give(0, 2, kUpgradeTankBuilding, 33);
    const int32_t price = item.GetPrice(&Side());
    const int32_t most = item.GetMaxHitPoints();
    ASSERT_GT(price, 0);
    // Keeps most - 200 above zero in the step that damages the structure.
    ASSERT_GT(most, 300);
    RunBytes(42, 0, 2);
    EXPECT_EQ(S().m_texts, std::vector<std::string>{"no repair needed"});
    EXPECT_EQ(item.m_pendingRepair, 0);
    // 200 points are missing but 100 are already on order, so only the other 100 may be charged.
    item.m_structure->m_hitPoints = most - 200;
    item.m_pendingRepair = 100;
    // Credits per hit point. With a price of 1000 and 500 hit points it would be 1000 / 500 * 0.6
    // = 1.2, so 100 points would cost 120.
    const float rate = static_cast<float>(price) / static_cast<float>(most) * 0.6f;
    const int32_t cost = static_cast<int32_t>(100.0f * rate);
    Side().m_credits = cost + 500;
    RunBytes(42, 0, 2);
    EXPECT_EQ(item.m_pendingRepair, 200) << "the missing 100 bought";
    EXPECT_EQ(Side().m_credits, 500);
    EXPECT_EQ(S().m_texts.back(), "Repaired upgrade for $" + std::to_string(cost));
    // Short of credits: all of them, for what they buy.
    item.m_structure->m_hitPoints = 0;
    item.m_pendingRepair = 100;
    // Half of what the remaining most - 100 points cost, so the credits set the limit and not the
    // damage.
    const int32_t few = static_cast<int32_t>(static_cast<float>(most - 100) * rate) / 2;
    // Makes sure the reduced sum still buys at least one whole hit point.
    ASSERT_GT(static_cast<int32_t>(static_cast<float>(few) / rate), 0);
    Side().m_credits = few;
    RunBytes(42, 0, 2);
    EXPECT_EQ(item.m_pendingRepair, 100 + static_cast<int32_t>(static_cast<float>(few) / rate));
    // The points bought are rounded down, yet the whole sum is taken and no remainder stays with
    // the side.
    EXPECT_EQ(Side().m_credits, 0);
    // Nothing to pay with, another side's citadel, an empty slot: nothing.
    const int32_t pending = item.m_pendingRepair;
    RunBytes(42, 0, 2);
    RunBytes(42, 1, 2);
    RunBytes(42, 0, 3);
    RunBytes(42, 0, 200);
    EXPECT_EQ(item.m_pendingRepair, pending);
}

// Recycling: what is left of the unit comes back in credits and in production time of its
// buildings; structures leave without a refund; convoy trucks, foreign ids and quiet hard points
// stay.
TEST_F(CallInTest, RecyclingRefundsWhatIsLeftAndCarriesTheObjectOff) {
    // Slots 1 to 3 get producers of kinds 33, 64 and 38, so each kind that is refunded has a
    // building to receive production time.
    for (int32_t slot = 1; slot < 4; ++slot) Give(0, slot, -1, slot == 1 ? 33 : slot == 2 ? 64 : 38);
    struct Case {
        uint8_t kind;
        uint32_t flags;
        int32_t side;
        // hitShare sets the object's hit points and load matters only for bombers. A soldier at
        // half strength gives 0.5 * 0.25 = 0.125.
        float hitShare, load, share; // share of the price refunded
        bool leaves;
    } cases[] = {
        {33, kFlagMoves | kFlagUnit, 2, 0.5f, 1.0f, 0.5f, true},
        {64, kFlagMoves | kFlagUnit, 2, 0.5f, 1.0f, 0.125f, true},
        {38, kFlagMoves | kFlagUnit, 2, 0.25f, 1.0f, 1.0f, true},
        {38, kFlagMoves | kFlagUnit, 2, 1.0f, 0.0f, 0.0f, true},
        {140, 0x80, 2, 1.0f, 1.0f, 0.0f, true},
        {41, kFlagMoves | kFlagUnit, 2, 1.0f, 1.0f, 0.0f, false},
        {33, kFlagMoves | kFlagUnit, 4, 1.0f, 1.0f, 0.0f, false},
        {33, kFlagMoves | kFlagUnit | kFlagQuietHardPoint, 2, 1.0f, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.kind));
        BasicObject* object = c.kind == kKindBomber ? static_cast<BasicObject*>(AddBomber(c.side, c.load))
                                                    : Add(c.side, c.kind, c.flags);
        const int32_t most = object->GetMaxHitPoints();
        const int32_t hitPoints = static_cast<int32_t>(static_cast<float>(most) * c.hitShare);
        object->m_hitPoints = hitPoints;
        S().m_sounds.clear();
        S().m_credited.clear();
        Side().m_credits = 0;
        RunInt(45, object->m_id);
        const int32_t price = Side().GetUnitPrice(c.kind);
        // Taken again from the whole hit points: with a maximum of 75, a share of 0.5 gives 37
        // points and so 37 / 75.
        const float hitShare = static_cast<float>(hitPoints) / static_cast<float>(most);
        // A soldier is a quarter of a squad, and the unit price buys the squad of four.
        const float unitShare = hitShare * (c.kind == kKindSoldier ? 0.25f : 1.0f);
        // Bombers are refunded by the load they still carry, whatever their damage: at a quarter
        // of its hit points, a full one returns the whole price.
        const float share = c.share == 0.0f ? 0.0f : c.kind == kKindBomber ? c.load : unitShare;
        EXPECT_EQ(Side().m_credits, static_cast<int32_t>(static_cast<float>(price) * share));
        EXPECT_EQ(CarriedOff(object), c.leaves);
        // Only the convoy truck is refused with a sound; the foreign unit and the quiet hard point
        // stay silently.
        EXPECT_EQ(S().m_sounds,
                  c.kind == kKindConvoyTruck ? std::vector<int32_t>{123} : std::vector<int32_t>{});
        const bool credited = c.leaves && !(c.flags & 0x80);
        ASSERT_EQ(S().m_credited.size(), credited ? 1u : 0u);
        if (credited) {
            // Production time follows the hit points even for bombers, so the damaged one returns
            // its full price but only 0.25 of the time.
            EXPECT_FLOAT_EQ(S().m_credited[0], unitShare);
        }
        // An object that was carried off is the test's to free; one that stays is still in its
        // side's lists.
        if (c.leaves) delete object;
    }
}

TEST_F(CallInTest, MissionStartReadiesTheFreeUnitsAndTheResponseTable) {
    Side().m_freeSoldiers = 2;
    Side().m_freeTanks = 3;
    Side().m_freeAavs = 4;
    Side().m_freeBombers = 5;
    // Filled with 9 so that entries the call leaves alone can be told from those it sets to 0.
    for (int32_t& n : Side().m_callInCounts) n = 9;
    Side().InitCallIns();
    // Entries 1 to 4 take the free soldiers, tanks, AAVs and bombers, entries 8 to 10 become 1,
    // and 11 to 13 keep their 9.
    EXPECT_EQ(std::vector<int32_t>(Side().m_callInCounts, Side().m_callInCounts + 14),
              (std::vector<int32_t>{0, 2, 3, 4, 5, 0, 0, 0, 1, 1, 1, 9, 9, 9}));
    EXPECT_EQ(std::vector<int32_t>(Side().m_autoTable[7], Side().m_autoTable[7] + 7),
              (std::vector<int32_t>{6, 3, 2, 5, 1, 0, 0}));
    EXPECT_EQ(Side().m_autoTable[9][5], 7);
}

} // namespace
