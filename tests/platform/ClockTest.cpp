/*
 * Checks time, events, thread parking and the random sequence. Fixture tests install a virtual
 * clock, so waits and spins move its time on and no real time needs to pass; the thread tests run
 * without that clock and hand results over through atomics.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock/Event.h"
#include "platform/clock/SuspendGate.h"
#include "platform/clock/Thread.h"
#include "platform/clock/headless/VirtualClock.h"
#include "platform/process/CrtRandom.h"

using namespace plat;

struct ClockFixture : ::testing::Test {
    // Starts 256 ms before the 32-bit counter wraps: 0xFFFFFF00 + 0x200 comes out as 0x100.
    VirtualClock clock{0xFFFFFF00u};
    void SetUp() override { SetClock(&clock); }
    // The clock dies with the fixture, so the global pointer to it must be cleared first.
    void TearDown() override { SetClock(nullptr); }
};

TEST_F(ClockFixture, SpinUntilCrossesTheWrap) {
    uint32_t start = NowMs();
    uint32_t deadline = start + 0x200; // lies past 2^32
    ASSERT_LT(deadline, start);
    int polls = 0;
    // The poll never returns true, so only the deadline can end the spin, which is reported as
    // true; a spin ended by its poll returns false.
    EXPECT_TRUE(clock.SpinUntil(deadline, [&] { return ++polls < 0; }));
    EXPECT_EQ(NowMs(), deadline);
    EXPECT_EQ(NowMs() - start, 0x200u);
}

TEST_F(ClockFixture, SpinUntilEndsWhenPollSaysSo) {
    uint32_t start = NowMs();
    EXPECT_FALSE(clock.SpinUntil(start + 1000, [&] { return NowMs() - start >= 10; }));
    EXPECT_EQ(NowMs() - start, 10u);
}

TEST_F(ClockFixture, EventResetKinds) {
    Event autoEvent(false), manual(true);
    autoEvent.Set();
    manual.Set();
    EXPECT_TRUE(autoEvent.Wait(0));
    EXPECT_FALSE(autoEvent.Wait(0)); // consumed
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0)); // stays set
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

TEST_F(ClockFixture, TimedWaitOnVirtualClockMovesTimeInsteadOfBlocking) {
    Event e;
    uint32_t start = NowMs();
    EXPECT_FALSE(e.Wait(2000));
    EXPECT_EQ(NowMs() - start, 2000u);
}

TEST(Event, WakesAWaiterOnAnotherThread) {
    Event e;
    std::atomic<bool> woke{false};
    Thread t([&] { woke = e.Wait(kInfinite); });
    // Set may run before the thread has begun to wait; the event stays set until a wait takes it,
    // so the wake-up is not lost.
    e.Set();
    t.Join();
    EXPECT_TRUE(woke);
}

TEST(SuspendGate, MainThreadParksOnlyAtItsSafePoint) {
    SuspendGate gate;
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    Thread mainLoop([&] {
        while (!stop) {
            gate.SafePoint();
            ++passes;
        }
    });
    gate.RequestSuspend(); // returns once the loop is parked
    EXPECT_TRUE(gate.Parked());
    int frozen = passes;
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(passes, frozen);
    // Set before Resume, so the freed loop sees it at its next check and Join can return.
    stop = true;
    gate.Resume();
    mainLoop.Join();
    EXPECT_FALSE(gate.Parked());
}

TEST(CrtRandom, SequenceAndRangeOfTheCRuntime) {
    struct Case {
        uint32_t seed;
        int32_t first[5];
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const Case& c : cases) {
        // The values match the Microsoft runtime's generator: for seed 1, (214013 + 2531011) >> 16
        // is 41.
        CrtRandom r(c.seed);
        for (int32_t v : c.first) EXPECT_EQ(r.Next(), v) << "seed " << c.seed;
    }
    CrtRandom r(12345);
    for (int i = 0; i < 10000; ++i) {
        int32_t v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CrtRandom::kRandMax);
    }
}
