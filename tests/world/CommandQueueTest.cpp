/*
 * Checks how a TurretControl keeps its commands in order, runs them and gives their records back.
 * Records come from size-class pools, either by hand or through the Issue calls, and are sorted
 * into a linked queue as they are added. RunCommands then compares the queue with gCurrentTick,
 * and a small subclass logs what gets executed. The tests also read the global clock, mission
 * start time and pool free counts, so each sets or samples these before the calls that depend on
 * them.
 */
#include <vector>

#include "WorldTestBase.h"
#include "world/CommandNode.h"
#include "world/TurretControl.h"

namespace {

class Vehicle : public TurretControl {
public:
    void ControlStep(int32_t tick) override { m_steps.push_back(tick); }
    void IssueStateCommand() override {}
    // Copies the tick and code rather than keeping the pointer, so the log does not depend on the
    // record's life after it has run.
    void ExecuteCommand(CommandNode* r) override { m_ran.push_back({r->m_tick, r->m_code}); }
    int32_t GetOwnerId() override { return 77; }
    std::vector<int32_t> m_steps;
    std::vector<std::pair<int32_t, int32_t>> m_ran;
};

// Sets only the tick and code; the size class stays as the pool hands it out. The caller must
// queue or release the record.
CommandNode* Small(int32_t tick, uint8_t code) {
    auto* r = static_cast<CommandNode*>(gCommandPoolSmall.GetTyped());
    r->m_tick = tick;
    r->m_code = code;
    return r;
}

// Follows only the forward links, so a wrong tail pointer would not show here; tests compare
// m_queueTail separately. The pointers are borrowed from the queue.
std::vector<CommandNode*> Queue(const TurretControl& v) {
    std::vector<CommandNode*> out;
    for (CommandNode* r = v.m_queueHead; r; r = static_cast<CommandNode*>(r->m_next)) out.push_back(r);
    return out;
}

} // namespace

using CommandQueueTest = WorldTest;

TEST_F(CommandQueueTest, EqualKeysGoBeforeTheMiddleButAfterTheTail) {
    // With codes 1, 3, 9 the new 3 lands at index 1, ahead of the old 3. With a lone 3 the old
    // record is the tail, so the new one goes behind it.
    struct Case {
        std::vector<uint8_t> codes; // all at tick 5
        size_t position;            // where a new (5, 3) lands
    } cases[] = {{{1, 3, 9}, 1}, {{3}, 1}, {{3, 9}, 0}};
    for (const Case& c : cases) {
        Vehicle v;
        for (uint8_t code : c.codes) v.QueueCommand(Small(5, code));
        CommandNode* fresh = Small(5, 3);
        v.QueueCommand(fresh);
        EXPECT_EQ(Queue(v)[c.position], fresh) << c.codes.size();
        EXPECT_EQ(Queue(v).size(), c.codes.size() + 1);
        EXPECT_EQ(v.m_queueTail, Queue(v).back());
    }
}

TEST_F(CommandQueueTest, PayloadsOrderWithinTickAndCode) {
    Clock().Set(1000);
    // The clock is 224 past the start, and 224 / 32 gives the tick 7 that every issued record must
    // carry.
    gMissionStartTime = 1000 - 7 * 32; // wall-clock tick 7
    Vehicle v;
    v.IssueCommandLongs(4, 2, 0);
    v.IssueCommandLongs(4, 1, 0);
    v.IssueCommandShorts(4, 5, 1); // second value decides first: b x 65536 + a
    // Queued larger first, so arrival order cannot pass for sorting. The comparison must be
    // signed: as an unsigned 16-bit value, -3 would be 65533 and sort after 3.
    const int16_t later[1] = {3}, earlier[1] = {-3};
    v.IssueCommandArray(6, 1, 1, later);
    v.IssueCommandArray(6, 1, 1, earlier);
    v.IssueCommand(6);
    v.IssueCommandByte(2, 9);
    std::vector<CommandNode*> q = Queue(v);
    ASSERT_EQ(q.size(), 7u);
    for (CommandNode* r : q) {
        EXPECT_EQ(r->m_tick, 7);
        EXPECT_EQ(r->m_sender, 77);
    }
    EXPECT_EQ(q[0]->m_code, 2);
    EXPECT_EQ(static_cast<MediumCommandNode*>(q[1])->Word(0), 1u);
    EXPECT_EQ(q[1]->m_tag, 1); // long pairs take tag 1
    EXPECT_EQ(static_cast<MediumCommandNode*>(q[2])->Word(0), 2u);
    EXPECT_EQ(static_cast<MediumCommandNode*>(q[3])->Word(0), 0x00010005u);
    EXPECT_EQ(q[4]->m_sizeClass, 0); // code 6, class 0 before class 2
    EXPECT_EQ(static_cast<LargeCommandNode*>(q[5])->m_values[0], -3);
    EXPECT_EQ(static_cast<LargeCommandNode*>(q[6])->m_values[0], 3);
}

TEST_F(CommandQueueTest, RunCommandsRunsTheCurrentTickAndDropsLateOnes) {
    Vehicle v;
    v.QueueCommand(Small(7, 1));
    v.QueueCommand(Small(8, 1));
    gCurrentTick = 7;
    v.RunCommands();
    ASSERT_EQ(v.m_ran.size(), 1u);
    EXPECT_EQ(v.m_ran[0].first, 7);
    EXPECT_EQ(Queue(v).size(), 1u);

    // A record whose tick has passed would block the queue for ever: it is dropped instead.
    v.QueueCommand(Small(6, 2));
    // The queue now holds ticks 6 and 8. The first goes without reaching ExecuteCommand, so the
    // log grows by one entry only.
    gCurrentTick = 8;
    v.RunCommands();
    ASSERT_EQ(v.m_ran.size(), 2u);
    EXPECT_EQ(v.m_ran[1].first, 8);
    EXPECT_EQ(v.m_queueHead, nullptr);
    EXPECT_EQ(v.m_queueTail, nullptr);
    // Sampled before the record is taken, so an equal count after the flush shows that it went
    // back to the pool.
    const int32_t freeBefore = gCommandPoolSmall.m_freeCount;
    v.QueueCommand(Small(20, 1));
    v.FlushCommands();
    EXPECT_EQ(v.m_queueHead, nullptr);
    EXPECT_EQ(gCommandPoolSmall.m_freeCount, freeBefore);
}

TEST_F(CommandQueueTest, ControlPairsAndAxes) {
    Vehicle v;
    v.PressForward(1.0f);
    v.PressBack(0.5f);
    v.ReleaseBack();
    EXPECT_EQ(v.m_held & 0x1, 0u); // the back press took it, and it does not come back
    EXPECT_EQ(v.m_latched, 0x1u);
    EXPECT_EQ(v.m_valueA, 0.5f); // forward is still down, so the value stays
    v.ReleaseForward();
    EXPECT_EQ(v.m_valueA, 0.0f);

    v.PressTurnLeft(1.0f);
    // A bit set directly, not by a press: ReleaseAll must clear the turn's latch without wiping
    // the whole word.
    v.m_latched |= 0x10000;
    v.ReleaseAll();
    EXPECT_EQ(v.m_latched, 0x10000u);
    EXPECT_EQ(v.m_valueC, 0.0f);

    // Counts of 0 and 1 leave the sum alone, which also avoids dividing by zero. Otherwise
    // division truncates toward zero: -7 / 3 gives -2, not -3.
    struct Case {
        int32_t n;
        int16_t in, out;
    } cases[] = {{0, -7, -7}, {1, -7, -7}, {3, -7, -2}, {3, 8, 2}};
    for (const Case& c : cases) {
        v.ResetAxes();
        v.AddAxis1(c.in);
        v.AverageAxes(c.n);
        EXPECT_EQ(v.m_axis1, c.out) << c.n;
    }
    v.ResetAxes();
    // The axis sum wraps at 16 bits instead of saturating.
    v.AddAxis1(32767);
    v.AddAxis1(1);
    EXPECT_EQ(v.m_axis1, -32768);
}

TEST_F(CommandQueueTest, RecordsOrderByTheirOwnFieldsAndGoBackToTheirOwnPool) {
    // Stores the first word low byte first, so 0x80000000 puts 0x80 in payload byte 3.
    auto medium = [](uint32_t first) {
        auto* r = static_cast<MediumCommandNode*>(gCommandPoolMedium.GetTyped());
        r->m_tick = 5;
        r->m_code = 3;
        for (int i = 0; i < 4; ++i) r->m_payload[i] = uint8_t(first >> (8 * i));
        return r;
    };
    // The mask is set independently of how many values are written, which lets a case place values
    // beyond the mask's count.
    auto large = [](uint8_t mask, std::vector<int16_t> values) {
        auto* r = static_cast<LargeCommandNode*>(gCommandPoolLarge.GetTyped());
        r->m_tick = 5;
        r->m_code = 3;
        r->m_mask = mask;
        for (size_t i = 0; i < values.size(); ++i) r->m_values[i] = values[i];
        return r;
    };
    // Each pair is compared both ways: 1 and 1 means equal keys, 0 and 1 means a sorts first.
    // Values are packed, so mask 0x05 uses indexes 0 and 1, not 0 and 2.
    struct Case {
        const char* what;
        CommandNode *a, *b;
        int32_t aNotBeforeB, bNotBeforeA;
    } cases[] = {
        {"equal class 0 records", Small(5, 3), Small(5, 3), 1, 1},
        {"the tick first, signed", Small(-1, 9), Small(0, 1), 0, 1},
        {"a first word with its top bit set is the larger", medium(0x80000000u), medium(1), 1, 0},
        {"mask 0x05 compares two values, signed", large(0x05, {0, -1}), large(0x05, {0, 0}), 0, 1},
        {"values past the mask's count do not count", large(0x01, {2, 5}), large(0x01, {2, -5}), 1, 1},
        {"classes before payloads", Small(5, 3), medium(0), 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->IsAfterOrEqual(c.b), c.aNotBeforeB) << c.what;
        EXPECT_EQ(c.b->IsAfterOrEqual(c.a), c.bNotBeforeA) << c.what;
        ReleaseCommandRecord(c.a);
        ReleaseCommandRecord(c.b);
    }

    // A record of no known class stays out of every pool.
    CommandNode* stray = Small(5, 3);
    stray->m_sizeClass = 3;
    const int32_t free[3] = {gCommandPoolSmall.m_freeCount, gCommandPoolMedium.m_freeCount,
                             gCommandPoolLarge.m_freeCount};
    ReleaseCommandRecord(stray);
    EXPECT_EQ(gCommandPoolSmall.m_freeCount, free[0]);
    EXPECT_EQ(gCommandPoolMedium.m_freeCount, free[1]);
    EXPECT_EQ(gCommandPoolLarge.m_freeCount, free[2]);
    // Restoring the class lets the record return to the small pool it came from.
    stray->m_sizeClass = 0;
    ReleaseCommandRecord(stray);

    // Nine values asked for are cut to the eight a record holds.
    Vehicle v;
    // Mask 0xff has eight bits set, matching the eight values kept; the ninth is dropped.
    const int16_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto* r = static_cast<LargeCommandNode*>(v.IssueCommandArray(6, 0xff, 9, nine));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_values[7], 8);
    EXPECT_EQ(r->ValueCount(), 8);
}
