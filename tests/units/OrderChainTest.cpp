/*
 * Checks the order chains and their record pool by writing a chain as text, running one operation
 * on it and comparing the text that comes back. Describe shows the codes, priorities, flags and
 * forward links, and LinksAgree looks at the links back. Tests share the pool, so each one has to
 * free the chains it makes; the pool test at the end counts on that.
 */
#include <gtest/gtest.h>

#include "OrderChain.h"
#include "world/BasicObject.h"

namespace {

class Target : public BasicObject {
public:
    explicit Target(int32_t id) { m_id = id; }
};

TEST(OrderChainTest, PushFollowsThePriorityRule) {
    Target target(7 << 6 | 4);
    // A row reads as the chain before, the pushed order, and the chain after. An overwritten head
    // keeps its own priority: ATTACK pushed with 4 onto "12/1 0/1 3/0" gives "5/1 0/1 3/0", with
    // no record added.
    const struct {
        const char* what;
        const char* before;
        int32_t priority, code, transient, loop;
        const char* after;
    } cases[] = {
        {"an order goes in front", "3/0", 2, kOrderAttack, 0, 0, "5/2 3/0"},
        {"equal priority is enough", "5/2 3/0", 2, kOrderMoveTo, 0, 0, "0/2 5/2 3/0"},
        {"a lower priority is refused", "5/2 3/0", 1, kOrderMoveTo, 0, 0, "5/2 3/0"},
        {"EVADE takes the head's priority", "5/5 3/0", 0, kOrderEvade, 0, 0, "12/5 5/5 3/0"},
        {"EMERGE refuses everything", "11/0 3/0", 9, kOrderAttack, 0, 0, "11/0 3/0"},
        {"EMERGE refuses an EVADE too", "11/0 3/0", 0, kOrderEvade, 0, 0, "11/0 3/0"},
        {"EVADE is overwritten in place", "12/1 0/1 3/0", 4, kOrderAttack, 0, 0, "5/1 0/1 3/0"},
        {"HIDE is overwritten in place", "13/2 3/0", 2, kOrderMoveTo, 1, 0, "0/2~ 3/0"},
        {"an overwrite takes the loop bit", "12/0 0/0* @1", 0, kOrderMoveTo, 0, 1, "0/0* 0/0* @1"},
        {"the transient bit is set", "3/0", 0, kOrderMoveTo, 1, 0, "0/0~ 3/0"},
        {"in front of a cycle", "0/0* 0/0* @0", 0, kOrderWait, 0, 0, "9/0 0/0* 0/0* @1"},
        {"a loop member in front", "0/0* @0", 0, kOrderMoveTo, 0, 1, "0/0* 0/0* @1"},
    };
    for (const auto& c : cases) {
        AIOrder* head = chain::Make(c.before);
        const float position[3] = {1.0f, 2.0f, 3.0f};
        head = PushOrder(head, c.priority, c.code, &target, position, c.transient, 11, c.loop);
        EXPECT_EQ(chain::Describe(head), c.after) << c.what;
        EXPECT_TRUE(chain::LinksAgree(head)) << c.what;
        // A refused push leaves the old head, whose fields were never given these values. This
        // tells the two apart by code alone, so a refused row needs a pushed code that differs
        // from its head's.
        if (head->m_code == c.code) {
            EXPECT_EQ(head->m_target, &target) << c.what;
            EXPECT_EQ(head->m_targetId, target.m_id) << c.what;
            EXPECT_EQ(head->m_value, 11) << c.what;
            EXPECT_EQ(head->m_position[2], 3.0f) << c.what;
        }
        FreeOrderChain(head);
    }
}

TEST(OrderChainTest, AnOrderWithoutATargetKeepsNoTargetId) {
    // A saved game relinks an order by its id alone: an id left from an earlier target would bring
    // that object back. A record freed with a target is the next one the pool hands out.
    Target target(9 << 6 | 4);
    AIOrder* used = chain::Make("5/0");
    used->m_target = &target;
    used->m_targetId = target.m_id;
    FreeOrderChain(used);
    AIOrder* head = PushOrderOn(chain::Make("3/0"), 0, kOrderMoveTo, nullptr, 0);
    EXPECT_EQ(head->m_targetId, 0);
    EXPECT_EQ(head->m_position[0], 0.0f);
    FreeOrderChain(head);
    // A HIDE written over keeps its position when none is given, but not its target.
    AIOrder* hide = chain::Make("13/0 3/0");
    hide->m_target = &target;
    hide->m_targetId = target.m_id;
    // A value that is not zero, so a position that was kept can be told from one that was cleared.
    hide->m_position[0] = 5.0f;
    hide = PushOrderOn(hide, 0, kOrderMoveTo, nullptr, 0);
    // Still two records, which shows that the HIDE was written over and not pushed back.
    EXPECT_EQ(chain::Describe(hide), "0/0 3/0");
    EXPECT_EQ(hide->m_target, nullptr);
    EXPECT_EQ(hide->m_targetId, 0);
    EXPECT_EQ(hide->m_position[0], 5.0f);
    FreeOrderChain(hide);
}

TEST(OrderChainTest, PopEndsARecordAndKeepsACycleClosed) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"5/2 3/0", "3/0"},
        {"9/0 0/0* 0/0* 0/0* @1", "0/0* 0/0* 0/0* @0"}, // the cycle's first member points back to its last
        {"0/0* 0/0* @0", "0/0* 0/0* @0"},               // a loop member is not freed: the cycle goes on
        {"0/0 0/0*", "0/0*"},                           // a loop member without a next (there and back)
    };
    for (const auto& c : cases) {
        AIOrder* head = chain::Make(c.before);
        // Counted once the chain is made, so that only the pop can change it.
        const int32_t free = FreeOrderRecords();
        // Read before the pop, which may give the record back to the pool.
        const bool loop = head->IsLoop();
        AIOrder* next = PopOrder(head);
        EXPECT_EQ(chain::Describe(next), c.after) << c.before;
        EXPECT_TRUE(chain::LinksAgree(next)) << c.before;
        EXPECT_EQ(FreeOrderRecords(), free + (loop ? 0 : 1)) << c.before;
        // LinksAgree skips the link that closes a cycle, so it is checked here: the record before
        // the new head has to lead on to it again.
        if (OrderCycleStart(next) == next) {
            ASSERT_NE(next->Prev(), nullptr) << c.before;
            EXPECT_EQ(next->Prev()->Next(), next) << c.before;
        }
        FreeOrderChain(next);
    }
}

TEST(OrderChainTest, FreeingAChainReturnsEveryRecordOnceCyclesIncluded) {
    // Records in use are those made less those free. A batch added while a chain is built raises
    // both by the same number and leaves the difference alone.
    auto inUse = [] { return OrderRecordsMade() - FreeOrderRecords(); };
    for (const char* text : {"3/0", "5/1 9/0 3/0", "0/0* @0", "9/0 0/0* 0/0* 0/0* @1", "0/0 0/0 0/0*",
                             "0/0* 0/0* 0/0* 0/0* @0", "0/0* 0/0* 0/0* @1"}) {
        const int32_t before = inUse();
        AIOrder* head = chain::Make(text);
        FreeOrderChain(head);
        // A record missed would leave this higher than before, and one returned twice could make
        // it lower.
        EXPECT_EQ(inUse(), before) << text;
    }
    // An empty chain is a null head, and freeing it has to be accepted.
    FreeOrderChain(nullptr);
}

TEST(OrderChainTest, ThePoolGrowsByAThousandAndKeepsItsRecords) {
    // Take every free record, then one more: the pool has grown by one batch.
    const int32_t made = OrderRecordsMade();
    std::vector<AIOrder*> taken;
    while (FreeOrderRecords() > 0) taken.push_back(TakeOrder());
    taken.push_back(TakeOrder());
    // With none free, the extra take adds 1000 records and uses one of them, which leaves 999.
    EXPECT_EQ(OrderRecordsMade(), made + 1000);
    EXPECT_EQ(FreeOrderRecords(), 999);
    for (AIOrder* order : taken) ReleaseOrder(order);
    // This holds only if nothing else has a record out, so a chain left unfreed by an earlier test
    // in the same run shows up here.
    EXPECT_EQ(FreeOrderRecords(), OrderRecordsMade());
}

TEST(OrderChainTest, CodesHaveTheirDebugNames) {
    char buffer[32];
    // The result is one more than the 15 characters of the name.
    EXPECT_EQ(OrderCodeName(kOrderAttackRockHop, buffer), 16);
    EXPECT_STREQ(buffer, "ATTACK_ROCK_HOP");
    // EMERGE (11) and EVADE (12) are codes that orders do carry, yet they have no debug name and
    // read the same as codes out of range such as -1.
    for (int32_t code : {11, 12, 14, -1, 15}) {
        OrderCodeName(code, buffer);
        EXPECT_STREQ(buffer, "UNKNOWN") << code;
    }
    OrderCodeName(kOrderHide, buffer);
    EXPECT_STREQ(buffer, "HIDE");
    SoldierInstructionName(4, buffer);
    EXPECT_STREQ(buffer, "STRAFING");
    // The instruction names have a gap: 3 has none although 4 does.
    SoldierInstructionName(3, buffer);
    EXPECT_STREQ(buffer, "UNKNOWN");
}

} // namespace
