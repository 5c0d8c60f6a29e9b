#include "frame/AppState.h"
#include "objects/Citadel.h"
#include "objects/UpgradePool.h"
#include "sides/CommandFixture.h"
#include "sides/PlainBuildings.h"
#include "world/ObjectKinds.h"

namespace {

using SideCommandExecutionTest = CommandTest;

// Install: only on an own citadel; the result goes to the local player's report. Citadel numbers
// from a peer that name no citadel count as foreign.
TEST_F(SideCommandExecutionTest, UpgradesGoOnlyOnOwnCitadels) {
    // The own citadel has its tower and a hard point free; with no credits an install cannot pay.
    Citadel own, foreign;
    Upgrade tower;
    own.m_index = 0;
    own.m_owner = &Side();
    own.m_slots[0] = &tower;
    own.m_installed = 1;
    foreign.m_index = 1;
    foreign.m_owner = gPlayerTable[1];
    foreign.m_slots[0] = &tower;
    m_services.m_citadels = {&own, &foreign};
    Side().m_credits = 0;
    const int32_t phase = gGamePhase;
    gGamePhase = kPhaseMission;
    FilePlainBuildings(Side());
    RunBytes(26, 4, 0);
    ASSERT_EQ(m_services.m_reports.size(), 1u);
    EXPECT_EQ(m_services.m_reports[0], (std::vector<int32_t>{kInstallCannotPay, 4}));
    for (uint8_t number : {1, 2, 255}) RunBytes(26, 4, number);
    EXPECT_EQ(m_services.m_reports.size(), 1u);
    EXPECT_EQ(m_services.m_texts, std::vector<std::string>(3, "You don't own this citadel"));
    // Another machine's side: the same install, nothing shown here; it goes on the own citadel only.
    gLocalPlayer = gPlayerTable[0];
    Side().m_credits = 1000000;
    RunBytes(26, 1, 0);
    RunBytes(26, 1, 1);
    ASSERT_NE(own.m_slots[1], nullptr);
    EXPECT_EQ(own.m_slots[1]->m_type, 1);
    EXPECT_EQ(foreign.m_slots[1], nullptr);
    EXPECT_EQ(m_services.m_reports.size(), 1u);
    EXPECT_EQ(m_services.m_texts.size(), 3u);
    // Selling: own citadel, a slot that holds an item, a live Wraith.
    auto* item = new Upgrade; // freed by the sale
    item->m_citadel = &own;
    item->m_slot = 2;
    own.m_slots[2] = item;
    ++own.m_installed;
    RunBytes(41, 0, 4);
    RunBytes(41, 0, 9);
    RunBytes(41, 1, 2);
    EXPECT_EQ(own.m_slots[2], item);
    RunBytes(41, 0, 2);
    EXPECT_EQ(own.m_slots[2], nullptr);
    own.m_slots[3] = item = new Upgrade;
    item->m_citadel = &own;
    item->m_slot = 3;
    ++own.m_installed;
    m_wraith.m_hitPoints = 0;
    RunBytes(41, 0, 3);
    const int32_t credits = Side().m_credits;
    RunBytes(26, 4, 0);
    EXPECT_EQ(own.m_slots[3], item);
    EXPECT_EQ(own.m_slots[2], nullptr);
    EXPECT_EQ(Side().m_credits, credits);
    gGamePhase = phase;
    own.m_slots[0] = foreign.m_slots[0] = nullptr;
    for (Upgrade*& slot : own.m_slots) {
        if (!slot) continue;
        slot->Remove(0);
        delete slot;
        slot = nullptr;
    }
    // The carrier that brought the building is the side's: it goes before the bank that made it.
    Side().m_wraith = nullptr; // the test owns it
    Side().ClearMission();
    FreeUpgradePool();
    ObjectBank::FreeAll();
}

// 47 locks only an existing lockable object of the side its id names; 46 clears; the Wraith
// takes the lock while the side drives it.
TEST_F(SideCommandExecutionTest, TargetLockFollowsTheIdAndTheWraithTakesIt) {
    Piece* tank = Unit(4);
    Piece* scenery = Add(4, 150, 0);
    RunInt(47, tank->m_id);
    EXPECT_EQ(Side().m_target, tank);
    EXPECT_EQ(m_services.m_wraithTarget, tank);
    EXPECT_EQ(m_services.m_wraithTargetId, tank->m_id);
    for (int32_t id : {scenery->m_id, tank->m_id + 64, (5 << 6) | 7, (5 << 6) | 63}) {
        RunInt(47, tank->m_id);
        RunInt(47, id);
        EXPECT_EQ(Side().m_target, nullptr) << id;
        EXPECT_EQ(Side().m_targetId, 0) << id;
    }
    RunInt(47, tank->m_id);
    Run(46);
    EXPECT_EQ(Side().m_targetId, 0);
    EXPECT_EQ(m_services.m_wraithTargetId, 0);
    // In a tower the Wraith keeps its own.
    Piece tower(kKindCitadelTurret, kFlagHardPoint);
    Side().m_vehicle = &tower;
    RunInt(47, tank->m_id);
    EXPECT_EQ(Side().m_target, tank);
    EXPECT_EQ(m_services.m_wraithTargetId, 0);
}

// Five tanks join one by one, an enemy lock sends them all to attack and disbands the group.
TEST_F(SideCommandExecutionTest, GroupJoinsThenAttacksTheLockedEnemy) {
    std::vector<BasicObject*> tanks;
    for (int32_t i = 0; i < 5; ++i) {
        tanks.push_back(Member(2));
        RunInt(47, tanks.back()->m_id);
        Run(48);
    }
    EXPECT_EQ(Side().m_groupCount, 5);
    EXPECT_EQ(m_services.m_sounds, std::vector<int32_t>(5, 123));
    // A member that died is passed over.
    tanks[1]->m_id = 0;
    Piece* enemy = Unit(4);
    RunInt(47, enemy->m_id);
    Run(48);
    ASSERT_EQ(m_services.m_orders.size(), 4u);
    for (const auto& order : m_services.m_orders) {
        EXPECT_TRUE(order.attack);
        EXPECT_EQ(order.object, enemy);
        EXPECT_NE(order.unit, tanks[1]);
    }
    EXPECT_EQ(m_services.m_sounds.size(), 9u);
    EXPECT_EQ(Side().m_groupCount, 0);
    EXPECT_EQ(Side().m_groupIds[0], 0);
}

TEST_F(SideCommandExecutionTest, GroupRemovesMembersRefusesATenthAndLeavesAlliesAlone) {
    std::vector<BasicObject*> tanks;
    for (int32_t i = 0; i < 10; ++i) {
        tanks.push_back(Member(2));
        RunInt(47, tanks.back()->m_id);
        Run(48);
    }
    EXPECT_EQ(Side().m_groupCount, 9);
    // Locking a member again takes only that one out; the others move down in order.
    RunInt(47, tanks[3]->m_id);
    Run(48);
    ASSERT_EQ(Side().m_groupCount, 8);
    EXPECT_EQ(Side().m_groupUnits[3], tanks[4]);
    EXPECT_EQ(Side().m_groupIds[7], tanks[8]->m_id);
    EXPECT_EQ(Side().m_groupIds[8], 0);
    // An ally's unit: nothing; a bomber: nothing; a structure of another side that is not
    // targetable: nothing.
    gAlliances[2][1] = 1;
    Piece* bomber = Unit(4, kKindBomber);
    Piece* wall = Add(4, 140, 0x80);
    for (Piece* target : {Unit(1), bomber, wall}) {
        RunInt(47, target->m_id);
        Run(48);
        EXPECT_EQ(Side().m_groupCount, 8);
    }
    EXPECT_TRUE(m_services.m_orders.empty());
    // An own structure becomes the guard post.
    Piece* post = Add(2, 140, 0x80);
    RunInt(47, post->m_id);
    Run(48);
    EXPECT_EQ(m_services.m_orders.size(), 8u);
    EXPECT_FALSE(m_services.m_orders[0].attack);
    EXPECT_EQ(m_services.m_orders[0].object, post);
    EXPECT_EQ(Side().m_groupCount, 0);
    // A lock that went stale empties the group with a beep.
    RunInt(47, tanks[0]->m_id);
    Run(48);
    tanks[1]->m_id = 0;
    RunInt(47, tanks[2]->m_id);
    tanks[2]->m_id = 0;
    const size_t beeps = m_services.m_sounds.size();
    Run(48);
    EXPECT_EQ(Side().m_groupCount, 0);
    EXPECT_EQ(m_services.m_sounds.size(), beeps + 1);
}

// Alliances: only bits 0 to 3, only the side's own row, and the side stays its own friend.
TEST_F(SideCommandExecutionTest, AlliancesChangeOnlyTheOwnRowOfHumanSides) {
    RunByte(51, 0x3f);
    EXPECT_EQ(gAlliances[2][0], 1);
    EXPECT_EQ(gAlliances[2][3], 1);
    EXPECT_EQ(gAlliances[2][4], 0);
    EXPECT_EQ(gAlliances[2][5], 0);
    EXPECT_EQ(gAlliances[0][2], 0);
    RunByte(52, 0x0f);
    for (int32_t b : {0, 1, 3}) EXPECT_EQ(gAlliances[2][b], 0) << b;
    EXPECT_EQ(gAlliances[2][2], 1);
    EXPECT_EQ(gAlliances[4][5], 1);
}

// Codes outside the table and records of the wrong size class do nothing.
TEST_F(SideCommandExecutionTest, UnknownCodesAndWrongRecordsDoNothing) {
    Piece* tank = Unit(4);
    RunInt(47, tank->m_id);
    for (uint8_t code : {0, 24, 53, 54, 55, 200}) RunInt(code, 0);
    for (uint8_t code : {26, 41, 42, 45, 47, 51, 52}) Run(code);
    EXPECT_EQ(Side().m_target, tank);
    EXPECT_TRUE(m_services.m_reports.empty());
    EXPECT_EQ(gAlliances[2][0], 0);
}

// Held vehicle commands of this tick reach the vehicle their sender id names; others go back to
// their pool, and records of a passed tick do not hold up the list.
TEST_F(SideCommandExecutionTest, HeldCommandsReachTheirVehicleOrAreReleased) {
    auto hold = [&](int32_t sender, int32_t tick) {
        auto* r = static_cast<CommandNode*>(gCommandPoolSmall.GetTyped());
        r->m_sender = sender;
        r->m_tick = tick;
        r->m_code = 3;
        r->m_next = nullptr;
        if (Side().m_heldTail)
            Side().m_heldTail->m_next = r;
        else
            Side().m_heldHead = r;
        Side().m_heldTail = r;
    };
    gCurrentTick = 10;
    hold(m_wraith.m_id, 8);
    hold(m_wraith.m_id, 10);
    hold((40 << 6) | 2, 10);
    hold(m_wraith.m_id, 12);
    const int32_t free = gCommandPoolSmall.m_freeCount;
    Side().DeliverHeldCommands();
    EXPECT_EQ(gCommandPoolSmall.m_freeCount, free + 2);
    ASSERT_NE(Side().m_heldHead, nullptr);
    EXPECT_EQ(Side().m_heldHead->m_tick, 12);
    EXPECT_EQ(Side().m_heldHead, Side().m_heldTail);
}

// The local frame: lock commands follow the sight, and a network frame never goes out empty.
TEST_F(SideCommandExecutionTest, TargetLockFrameQueuesLockClearAndKeepAlive) {
    Piece* tank = Unit(4);
    auto codes = [&] {
        std::vector<int32_t> out;
        for (CommandNode* r = Side().m_commandHead; r; r = static_cast<CommandNode*>(r->m_next))
            out.push_back(r->m_code);
        return out;
    };
    m_services.m_sightedId = tank->m_id;
    Side().UpdateTargetLock(0);
    EXPECT_EQ(codes(), std::vector<int32_t>{47});
    Side().RunCommands();
    Side().UpdateTargetLock(0);
    EXPECT_TRUE(codes().empty());
    m_services.m_sightedId = 0;
    gNetworkGame = 1;
    Side().UpdateTargetLock(0);
    EXPECT_EQ(codes(), (std::vector<int32_t>{46, 53}));
    Side().RunCommands();
    // The overhead map open on a citadel: a control press sends the view back to the Wraith.
    Piece citadelView(kKindCitadelTurret, 0);
    Side().m_overheadMapOpen = 1;
    Side().m_viewed = &citadelView;
    m_wraith.m_latched = 0x4;
    Side().UpdateTargetLock(0);
    EXPECT_EQ(codes(), std::vector<int32_t>{36});
    gNetworkGame = 0;
}

} // namespace
