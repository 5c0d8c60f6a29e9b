/*
 * Exercises the command queue of a human side: how records are stamped, sorted, drained, routed
 * and sent. Side 2 gets a Wraith owned by the test; each test queues or routes records, then reads
 * the side's linked lists directly. Two times matter: the virtual clock decides the tick a new
 * record carries, while gCurrentTick decides which records RunCommands executes, so tests set each
 * by hand. Nodes come from the shared command pools, so queues must be emptied before the base
 * fixture deletes those pools.
 */
#include <vector>

#include "objects/Upgrade.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "world/ObjectKinds.h"
#include "world/TurretControl.h"

namespace {

// A Wraith that keeps its own vehicle command queue.
class Vehicle : public BasicObject, public TurretControl {
public:
    // Built alive and of the Wraith kind, with no id yet; SetUp takes one from the side.
    Vehicle() {
        m_kind = kKindWraith;
        m_hitPoints = 100;
    }
    void ControlStep(int32_t) override {}
    void IssueStateCommand() override {}
    void ExecuteCommand(CommandNode*) override {}
    int32_t GetOwnerId() override { return m_id; }
};

// Counts sends without taking or changing the record, so a test can tell sending from local
// queueing.
class CountingLink : public MissionLink {
public:
    void SendCommand(const CommandNode*) override { ++m_sent; }
    int32_t m_sent = 0;
};

class SideCommandQueueTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        m_wraith.m_id = Side().NewObjectId();
        // The Wraith is also the driven vehicle, so a record whose sender is the Wraith's id has a
        // vehicle queue to go to.
        Side().m_wraith = Side().m_vehicle = &m_wraith;
        Side().SetActive();
    }
    void TearDown() override {
        // m_wraith is a member of the fixture, so the side must let go of it before ClearMission
        // clears its objects.
        Side().m_wraith = nullptr; // the test owns it
        Side().ClearMission();
        // Records routed to the Wraith sit in its own queue, not the side's. They must go back
        // while the pools still exist, so this comes before SideTest::TearDown.
        m_wraith.FlushCommands();
        SideTest::TearDown();
    }
    HumanPlayer& Side() { return Human(2); }
    // A tick is 32 clock units: AtTick(5) sets the clock to 160 and records queued then carry tick
    // 5. gCurrentTick is not touched.
    void AtTick(int32_t tick) { Clock().Set(static_cast<uint32_t>(tick) * 32); }
    // Collects the nodes in list order without taking them. The pointers are good only until
    // RunCommands releases the records.
    std::vector<CommandNode*> Queue() {
        std::vector<CommandNode*> out;
        for (CommandNode* r = Side().m_commandHead; r; r = static_cast<CommandNode*>(r->m_next))
            out.push_back(r);
        return out;
    }
    // The cast is unchecked, so call this only for a record of size class 1.
    static uint32_t Word(const CommandNode* r, int32_t i) {
        return static_cast<const MediumCommandNode*>(r)->Word(i);
    }
    Vehicle m_wraith;
};

// Whatever order they are queued in, the records of one tick stand by code, then payload word 0,
// then word 1; ticks come first.
TEST_F(SideCommandQueueTest, RecordsStandInTickCodeAndPayloadOrder) {
    HumanPlayer& side = Side();
    AtTick(5);
    side.QueueCommandInt(47, 900);
    side.QueueCommandTwoInts(43, 7, 2);
    side.QueueCommand(48);
    side.QueueCommandTwoInts(43, 7, 1);
    side.QueueCommandTwoInts(43, 3, 9);
    side.QueueCommandByte(27, 4);
    AtTick(4);
    side.QueueCommand(49);
    AtTick(6);
    side.QueueCommand(26);
    // The three 43 records arrive as (7,2), (7,1), (3,9) and must stand as (3,9), (7,1), (7,2).
    // The byte payload 4 of code 27 reads as word 0 = 4 with word 1 zero.
    struct Expect {
        int32_t tick, code;
        uint32_t w0, w1;
    } expected[] = {{4, 49, 0, 0}, {5, 27, 4, 0},   {5, 43, 3, 9}, {5, 43, 7, 1},
                    {5, 43, 7, 2}, {5, 47, 900, 0}, {5, 48, 0, 0}, {6, 26, 0, 0}};
    const std::vector<CommandNode*> queue = Queue();
    ASSERT_EQ(queue.size(), std::size(expected));
    for (size_t i = 0; i < queue.size(); ++i) {
        EXPECT_EQ(queue[i]->m_tick, expected[i].tick) << i;
        EXPECT_EQ(queue[i]->m_code, expected[i].code) << i;
        EXPECT_EQ(queue[i]->m_sender, 2);
        // Records without this size class have no payload words to compare; their tick and code
        // are still checked above.
        if (queue[i]->m_sizeClass == 1) {
            EXPECT_EQ(Word(queue[i], 0), expected[i].w0) << i;
            EXPECT_EQ(Word(queue[i], 1), expected[i].w1) << i;
        }
    }
    EXPECT_EQ(side.m_commandTail, queue.back());
}

TEST_F(SideCommandQueueTest, EqualRecordsKeepTheirArrivalOrder) {
    HumanPlayer& side = Side();
    AtTick(3);
    side.QueueCommandShort(36, 2);
    // With one record queued, the tail is also the head, which gives the node to compare after the
    // second insert.
    CommandNode* first = side.m_commandTail;
    side.QueueCommandShort(36, 2);
    EXPECT_EQ(side.m_commandHead, first);
    EXPECT_NE(side.m_commandTail, first) << "an equal record goes behind the tail";
    AtTick(1);
    side.QueueCommandShort(36, 2);
    EXPECT_EQ(side.m_commandHead->m_tick, 1) << "one that sorts first becomes the head";
}

TEST_F(SideCommandQueueTest, TheDrainRunsThisTickKeepsLaterOnesAndDropsPassedOnes) {
    HumanPlayer& side = Side();
    Piece* target = Add(3, kKindAITank, kFlagMoves | kFlagUnit);
    AtTick(8);
    side.QueueCommandInt(47, target->m_id); // passed by the time it runs
    AtTick(10);
    // The payload is a mask of sides: 1 << 3 is 8, which allies side 2 with side 3.
    side.QueueCommandByte(51, 1 << 3);
    AtTick(12);
    side.QueueCommandInt(47, target->m_id);
    // The clock still stands at tick 12; the drain goes by gCurrentTick, so of ticks 8, 10 and 12
    // only 10 runs.
    gCurrentTick = 10;
    side.RunCommands();
    EXPECT_EQ(side.m_targetId, 0) << "the passed record is released unrun";
    EXPECT_EQ(gAlliances[2][3], 1);
    ASSERT_NE(side.m_commandHead, nullptr);
    EXPECT_EQ(side.m_commandHead->m_tick, 12);
    EXPECT_EQ(side.m_commandHead, side.m_commandTail);
    // One tick early, the record for 12 must neither run nor be dropped.
    gCurrentTick = 11;
    side.RunCommands();
    EXPECT_EQ(side.m_targetId, 0);
    gCurrentTick = 12;
    side.RunCommands();
    EXPECT_EQ(side.m_target, target);
    EXPECT_EQ(side.m_commandHead, nullptr);
    EXPECT_EQ(side.m_commandTail, nullptr);
}

// Commands change only their own side's row; ids they carry are looked up, never trusted.
TEST_F(SideCommandQueueTest, CommandsChangeOnlyTheirSidesRowAndRefuseUnknownIds) {
    HumanPlayer& side = Side();
    Piece* target = Add(0, kKindAITank, kFlagMoves | kFlagUnit);
    AtTick(0);
    side.QueueCommandByte(51, 0x3f);
    // Ids hold the side in the low six bits and a serial above them, so adding 64 keeps side 0 but
    // names the next serial, which no object has.
    side.QueueCommandInt(47, target->m_id + 64);
    // The low six bits are 40, which is no side at all, so the lookup must refuse it before using
    // it as an index.
    side.QueueCommandInt(47, (9 << 6) | 40);
    side.RunCommands();
    // The mask names the human sides only.
    for (int32_t b = 0; b < kSideCount; ++b) {
        EXPECT_EQ(gAlliances[2][b], b < 4 ? 1 : 0) << b;
        if (b != 2) {
            EXPECT_EQ(gAlliances[b][2], 0) << b;
        }
    }
    EXPECT_EQ(side.m_target, nullptr);
    AtTick(1);
    // Bit 4 is outside the human sides 0 to 3, so the mask clears nothing.
    side.QueueCommandByte(52, 1 << 4);
    gCurrentTick = 1;
    side.RunCommands();
    EXPECT_EQ(gAlliances[2][4], 0);
    EXPECT_EQ(gAlliances[2][2], 1) << "the diagonal stays";
}

TEST_F(SideCommandQueueTest, ReceivedRecordsGoToTheSideTheVehicleOrTheHeldList) {
    HumanPlayer& side = Side();
    Piece* unit = Add(2, kKindAITank, kFlagMoves | kFlagUnit);
    // Takes a record straight from the pool so that the sender can be chosen freely; QueueCommand
    // would stamp the side's own number.
    auto take = [](int32_t sender) {
        auto* r = static_cast<CommandNode*>(gCommandPoolSmall.GetTyped());
        r->m_sender = sender;
        r->m_code = 3;
        return r;
    };
    // A bare 2 is the side itself, while (5 << 6) | 2 is 322, an object id of side 2 that is not
    // its Wraith's, so it is held.
    struct Case {
        int32_t sender;
        const char* where;
    } cases[] = {
        {2, "side"}, {m_wraith.m_id, "vehicle"}, {unit->m_id, "held"}, // a unit is no vehicle
        {3, "held"}, {(5 << 6) | 2, "held"},     {0, "held"},
    };
    int32_t held = 0;
    for (const Case& c : cases) {
        CommandNode* r = take(c.sender);
        side.RouteCommand(r);
        const std::string where = c.where;
        if (where == "side") {
            EXPECT_EQ(side.m_commandTail, r);
        }
        if (where == "vehicle") {
            EXPECT_EQ(m_wraith.m_queueTail, r);
        }
        if (where == "held") {
            EXPECT_EQ(side.m_heldTail, r) << c.sender;
            ++held;
        }
    }
    int32_t count = 0;
    for (CommandNode* r = side.m_heldHead; r; r = static_cast<CommandNode*>(r->m_next)) ++count;
    EXPECT_EQ(count, held) << "held records keep their arrival order, none lost";
}

TEST_F(SideCommandQueueTest, QuitsAndTheSessionHandOver) {
    HumanPlayer& side = Side();
    CountingLink link;
    SetMissionLink(&link);
    side.QueueCommand(25);
    side.QueueCommand(25);
    EXPECT_EQ(Queue().size(), 2u);
    // The flag notes that a quit is queued but does not stop the second one from joining the
    // queue.
    EXPECT_EQ(side.m_quitQueued, 1);
    EXPECT_EQ(link.m_sent, 0) << "no network game, nothing to send";
    gNetworkGame = 1;
    side.QueueCommandTwoBytes(42, 1, 2);
    gNetworkGame = 0;
    EXPECT_EQ(link.m_sent, 1);
    EXPECT_EQ(Queue().size(), 3u) << "the record stays in the local queue";
    // The link is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    SetMissionLink(nullptr);
}

TEST_F(SideCommandQueueTest, SellBackSellsHardPointsAndRecyclesUnitsOfTheSideOnly) {
    HumanPlayer& side = Side();
    RecordingServices record;
    Piece* unit = Add(2, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* foreign = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    // Differs from the first unit only in kFlagQuietHardPoint, so that flag alone accounts for its
    // refusal.
    Piece* departing = Add(2, kKindAITank, kFlagMoves | kFlagUnit | kFlagQuietHardPoint);
    Piece building(kKindInfantryUpgrade, kFlagHardPoint);
    building.m_id = side.NewObjectId();
    Piece loose(kKindTankUpgrade, kFlagHardPoint);
    loose.m_id = side.NewObjectId();
    Upgrade item;
    // Ties the sighted building to slot 2 of the citadel; the loose piece has no such item, so no
    // slot can be found for it.
    item.m_structure = &building;
    Citadel citadel;
    citadel.m_index = 7;
    citadel.m_slots[2] = &item;
    side.AddOwnedCitadel(&citadel);
    // Code 0 means nothing may be queued. Word 0 of a sale packs the citadel number in the low
    // byte and the slot in the next: 7 | 2 << 8 is 519.
    struct Case {
        BasicObject* object;
        int32_t recordedId;
        int32_t code;
        uint32_t word0;
    } cases[] = {
        {&building, building.m_id, 41, 7 | 2 << 8},
        {unit, unit->m_id, 45, static_cast<uint32_t>(unit->m_id)},
        {unit, unit->m_id + 64, 0, 0}, // the sight's record is stale
        {foreign, foreign->m_id, 0, 0},
        {&m_wraith, m_wraith.m_id, 0, 0},
        {&loose, loose.m_id, 0, 0}, // a hard point in none of its citadels
        {departing, departing->m_id, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        record.m_sighted = c.object;
        record.m_sightedId = c.recordedId;
        side.SellBackUnit();
        const std::vector<CommandNode*> queue = Queue();
        if (c.code == 0) {
            EXPECT_TRUE(queue.empty()) << c.recordedId;
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->m_code, c.code);
        EXPECT_EQ(Word(queue[0], 0), c.word0);
        // Clock and gCurrentTick both stand at 0, so the record runs at once and the next case
        // starts with an empty queue.
        side.RunCommands(); // runs and releases it; the objects stay
    }
    // The citadel is a local, and the side outlives it until TearDown.
    side.RemoveOwnedCitadel(&citadel);
    delete unit; // recycled: out of its side's list, the test's own
}

} // namespace
