/*
 * Builds local pools from the makers of the global ones, takes and returns records, and reads the
 * pools' counters and list heads directly. After Init, Get and Release keep returned records on
 * the free list; after InitTyped, the trimmed releases weigh the free count against a running
 * average of records in use and may delete what comes back. Each case gives back what it took
 * before its pool's last DeleteAll.
 */
#include <gtest/gtest.h>

#include "frame/ObjectPool.h"
#include "net/NetBuffer.h"
#include "objects/WeaponSpec.h"
#include "world/CommandNode.h"
#include "world/ContactRecord.h"

namespace {

int32_t FreeListLength(const ObjectPool& pool) {
    int32_t n = 0;
    for (PoolItem* r = pool.m_free; r; r = r->m_next) ++n;
    return n;
}

// A pool that makes the records of a kind, as the pool beside that record type does.
ObjectPool PoolOfKind(int16_t kind) {
    switch (kind) {
    case kPoolContact:
        return ObjectPool{gContactPool.Maker()};
    case kPoolCommandSmall:
        return ObjectPool{gCommandPoolSmall.Maker()};
    case kPoolCommandMedium:
        return ObjectPool{gCommandPoolMedium.Maker()};
    case kPoolCommandLarge:
        return ObjectPool{gCommandPoolLarge.Maker()};
    case kPoolNetBuffer:
        return ObjectPool{gNetBufferPool.Maker()};
    default:
        // Kind 5 lands here, and so would a number without a case: a mistyped kind yields weapon
        // specs instead of failing.
        return ObjectPool{gWeaponSpecPool.Maker()};
    }
}

// Must be declared after its pool: locals are destroyed in reverse order, so DeleteAll then runs
// on a pool that still exists. It also runs when an ASSERT leaves the test early.
struct PoolGuard {
    ObjectPool& pool;
    ~PoolGuard() { pool.DeleteAll(); }
};

} // namespace

TEST(ObjectPool, PlainPoolGrowsByItsStepWhenDry) {
    ObjectPool pool = PoolOfKind(0);
    PoolGuard guard{pool};
    pool.Init(5, 0, 5);
    PoolItem* taken[6];
    // The sixth take finds the first five records gone and makes five more: 10 made, 10 - 6 = 4
    // left free.
    for (PoolItem*& t : taken) t = pool.Get();
    EXPECT_EQ(pool.m_made, 10);
    EXPECT_EQ(FreeListLength(pool), 4);
    for (PoolItem* t : taken) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_next, nullptr);
        EXPECT_NE(dynamic_cast<ContactRecord*>(t), nullptr);
        pool.Release(t);
    }
    EXPECT_EQ(FreeListLength(pool), 10);
}

TEST(ObjectPool, PendingTagStampsOnlyTheNextTake) {
    ObjectPool pool = PoolOfKind(5);
    PoolGuard guard{pool};
    pool.Init(2, 5, 1);
    pool.SetTag(7);
    PoolItem* a = pool.Get();
    PoolItem* b = pool.Get();
    EXPECT_EQ(a->m_tag, 7);
    // The first take used the tag up, so this record carries the untagged value -1.
    EXPECT_EQ(b->m_tag, -1);
    pool.Release(a);
    pool.Release(b);
}

TEST(ObjectPool, ReturnedRecordsAreReset) {
    ObjectPool contacts = PoolOfKind(0);
    PoolGuard g1{contacts};
    contacts.Init(1, 0, 1);
    auto* c = static_cast<ContactRecord*>(contacts.Get());
    c->m_point[1] = 5.0f;
    c->m_other = reinterpret_cast<BasicObject*>(c);
    contacts.Release(c);
    // Reading c after its return is valid because the plain pool keeps the record allocated on its
    // free list. The reset has already happened here, not at the next take.
    EXPECT_EQ(c->m_other, nullptr);
    EXPECT_EQ(c->m_point[1], 0.0f);

    ObjectPool specs = PoolOfKind(5);
    PoolGuard g2{specs};
    specs.Init(1, 5, 1);
    auto* w = static_cast<WeaponSpec*>(specs.Get());
    EXPECT_EQ(w->m_impactSound, 1);
    EXPECT_EQ(w->m_targetFlags, 0); // never read uninitialised
    w->m_damage = 40;
    w->m_impactSound = 9;
    w->m_targetFlags = 0x14000;
    specs.Release(w);
    EXPECT_EQ(w->m_damage, 0);
    EXPECT_EQ(w->m_impactSound, 1);
    // The reset is not a full wipe: these flags outlive the return, while the damage goes to 0 and
    // the sound back to 1.
    EXPECT_EQ(w->m_targetFlags, 0x14000);

    ObjectPool large = PoolOfKind(3);
    PoolGuard g3{large};
    large.InitTyped(1, 3, 1, 0);
    auto* l = static_cast<LargeCommandNode*>(large.GetTyped());
    EXPECT_EQ(l->m_sizeClass, 2);
    l->m_tick = 9;
    l->m_mask = 3;
    l->m_values[0] = -4;
    large.ReleaseTrimmed(l);
    EXPECT_EQ(l->m_tick, 0);
    EXPECT_EQ(l->m_mask, 0);
    EXPECT_EQ(l->m_values[0], 0);
    EXPECT_EQ(l->m_sizeClass, 2);
}

TEST(ObjectPool, AdaptiveAverageCountsOneSamplePerBurst) {
    ObjectPool pool = PoolOfKind(1);
    PoolGuard guard{pool};
    pool.InitTyped(6, 1, 4, 0);
    PoolItem* a = pool.GetTyped();
    PoolItem* b = pool.GetTyped();
    pool.ReleaseTrimmed(a); // 2 in use: (6 x 9 + 2) x 0.1
    EXPECT_NEAR(pool.m_averageInUse, 5.6f, 1e-5);
    EXPECT_EQ(pool.m_freeCount, 5);
    EXPECT_EQ(pool.m_made, 6);
    // A second sample, with 1 in use, would have moved the average to (5.6 x 9 + 1) x 0.1 = 5.14.
    pool.ReleaseTrimmed(b); // same period: no new sample
    EXPECT_NEAR(pool.m_averageInUse, 5.6f, 1e-5);
    EXPECT_EQ(pool.m_freeCount, 6);
}

TEST(ObjectPool, AdaptivePoolDeletesWhenFarMoreAreFree) {
    ObjectPool pool = PoolOfKind(2);
    PoolGuard guard{pool};
    pool.InitTyped(6, 2, 4, 0);
    PoolItem* a = pool.GetTyped();
    pool.m_averageInUse = 1.0f;
    pool.m_periodOpen = 1; // no sample for this return
    // The counter is set by hand, although five records are really free, and it is what the
    // decision reads: 3 > 2 x 1.0, so the returned record is deleted. That takes m_made from 6 to
    // 5 and leaves m_freeCount at 3; a must not be read afterwards.
    pool.m_freeCount = 3;
    pool.ReleaseTrimmed(a);
    EXPECT_EQ(pool.m_made, 5);
    EXPECT_EQ(pool.m_freeCount, 3);
}

TEST(ObjectPool, TrimmedChainIsOneDecision) {
    struct Case {
        float average;
        int32_t made, free;
    } cases[] = {
        {1.0f, 6, 6}, // 6 free > 2 x 1.0: all three deleted
        {6.0f, 9, 9}, // 6 free before the chain is not > 12: all kept
    };
    for (const Case& c : cases) {
        ObjectPool pool = PoolOfKind(1);
        PoolGuard guard{pool};
        pool.InitTyped(9, 1, 4, 0);
        PoolItem* r[3] = {pool.GetTyped(), pool.GetTyped(), pool.GetTyped()};
        r[0]->m_next = r[1];
        // r[2] is not linked here: the chain ends there because a taken record comes with a null
        // link.
        r[1]->m_next = r[2];
        pool.m_periodOpen = 1;
        pool.m_averageInUse = c.average;
        pool.ReleaseChainTrimmed(r[0]);
        EXPECT_EQ(pool.m_made, c.made);
        EXPECT_EQ(pool.m_freeCount, c.free);
        // In the first case r[0] has been deleted, so its address is compared just for the kept
        // chain.
        if (c.made == 9) {
            EXPECT_EQ(pool.m_free, r[0]); // the chain keeps its order at the front
        }
    }
}

TEST(ObjectPool, ChainReturnKeepsOrderAndEmptyChainIsHarmless) {
    ObjectPool pool = PoolOfKind(0);
    PoolGuard guard{pool};
    pool.Init(3, 0, 1);
    PoolItem* a = pool.Get();
    PoolItem* b = pool.Get();
    a->m_next = b;
    PoolItem* oldHead = pool.m_free;
    pool.ReleaseChain(nullptr);
    EXPECT_EQ(pool.m_free, oldHead);
    // The return has to find the chain's tail, b, and hang the old list behind it, giving a, b,
    // oldHead.
    pool.ReleaseChain(a);
    EXPECT_EQ(pool.m_free, a);
    EXPECT_EQ(a->m_next, b);
    EXPECT_EQ(b->m_next, oldHead);
}

TEST(ObjectPool, DeleteAllEmptiesButPlainPoolStillGrows) {
    ObjectPool pool = PoolOfKind(0);
    pool.Init(5, 0, 5);
    pool.DeleteAll();
    EXPECT_EQ(pool.m_free, nullptr);
    // DeleteAll does not lower m_made, so after the next growth it reads 5 + 5 = 10 although five
    // records exist.
    EXPECT_EQ(pool.m_made, 5);
    PoolItem* r = pool.Get();
    EXPECT_NE(r, nullptr);
    EXPECT_EQ(pool.m_made, 10);
    pool.Release(r);
    pool.DeleteAll();
}

TEST(ObjectPool, KindsMakeTheirRecords) {
    ObjectPool net = PoolOfKind(4);
    PoolGuard guard{net};
    net.InitTyped(2, 4, 1, 64);
    auto* buffer = dynamic_cast<NetBuffer*>(net.GetTyped());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_size, 64);
    net.ReleaseTrimmed(buffer);
    for (int16_t kind = 1; kind <= 3; ++kind) {
        ObjectPool p = PoolOfKind(kind);
        PoolGuard g{p};
        p.InitTyped(1, kind, 1, 0);
        auto* node = dynamic_cast<CommandNode*>(p.GetTyped());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_sizeClass, kind - 1);
        p.ReleaseTrimmed(node);
    }
}
