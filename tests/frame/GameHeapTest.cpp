#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/AppWindow.h"
#include "frame/GameHeap.h"
#include "frame/Settings.h"
#include "frontend/Shell.h"
#include "objects/WeaponSpec.h"
#include "render/Art.h"
#include "world/BasicObject.h"
#include "world/ContactRecord.h"

namespace {

constexpr uint32_t kHeader = 12;

// Checks the tiling and free-list rules; returns an empty text when the heap is sound.
std::string HeapProblem() {
    GameHeapSnapshot s = InspectGameHeap();
    if (!s.locked) return "not locked";
    uint32_t at = 0;
    std::vector<uint32_t> freeInTiles;
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const GameHeapBlock& b = s.blocks[i];
        if (b.offset != at + kHeader) return "gap before block " + std::to_string(i);
        if (b.size % 4 != 0 || b.size == 0) return "bad size " + std::to_string(b.size);
        if (b.free) freeInTiles.push_back(b.offset);
        if (b.free && i > 0 && s.blocks[i - 1].free) return "neighbouring free blocks";
        at = b.offset + b.size;
    }
    if (at != s.top) return "blocks do not end at the top";
    if (!s.blocks.empty() && s.blocks.back().free) return "free block ends at the top";
    if (!std::is_sorted(s.freeList.begin(), s.freeList.end())) return "free list out of order";
    if (s.freeList != freeInTiles) return "free list differs from the free tiles";
    return "";
}

class GameHeapTest : public ::testing::Test {
protected:
    void Use(uint32_t bytes) {
        m_block = static_cast<char*>(std::aligned_alloc(16, bytes));
        InitGameHeapOnBlock(m_block, bytes);
    }
    void SetUp() override { Use(64 * 1024); }
    void TearDown() override {
        ShutdownGameHeap();
        std::free(m_block);
    }
    uint32_t Offset(void* p) const { return static_cast<uint32_t>(static_cast<char*>(p) - m_block); }
    bool InArea(void* p) const {
        auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(m_block);
        return a >= b && a < b + InspectGameHeap().lockSize;
    }

    char* m_block = nullptr;
};

TEST_F(GameHeapTest, OneByteTakesFourAndNextBlockFollowsSixteenFurther) {
    char* a = static_cast<char*>(GameAlloc(1));
    char* b = static_cast<char*>(GameAlloc(1));
    EXPECT_EQ(Offset(a), kHeader);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(InspectGameHeap().blocks[0].size, 4u);
    GameFree(b);
    GameFree(a);
}

TEST_F(GameHeapTest, RefusedRequests) {
    for (uint32_t n : {0u, 0x7FFFFF01u, 0x80000000u, 0xFFFFFFFDu, 0xFFFFFFFFu})
        EXPECT_EQ(GameAlloc(n), nullptr) << n;
    EXPECT_EQ(InspectGameHeap().top, 0u);
    GameFree(nullptr);
    EXPECT_EQ(HeapProblem(), "");
}

TEST_F(GameHeapTest, FreeingTheLastCarvedBlockLowersTheTop) {
    void* a = GameAlloc(40);
    void* b = GameAlloc(8);
    GameFree(b);
    EXPECT_EQ(InspectGameHeap().top, kHeader + 40);
    GameFree(a);
    EXPECT_EQ(InspectGameHeap().top, 0u);
}

// Every order of release of five blocks leaves an empty area with an empty free list, and the rules
// hold after each step.
TEST_F(GameHeapTest, FreeingAllInAnyOrderReturnsTopToBase) {
    const uint32_t sizes[5] = {4, 100, 16, 64, 2000};
    std::vector<int> order(5);
    std::iota(order.begin(), order.end(), 0);
    do {
        void* p[5];
        for (int i = 0; i < 5; ++i) p[i] = GameAlloc(sizes[i]);
        for (int i : order) {
            GameFree(p[i]);
            ASSERT_EQ(HeapProblem(), "");
        }
        GameHeapSnapshot s = InspectGameHeap();
        ASSERT_EQ(s.top, 0u);
        ASSERT_TRUE(s.freeList.empty());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(GameHeapTest, ThreeNeighboursFreedOuterFirstBecomeOneBlock) {
    void* a = GameAlloc(20);
    void* b = GameAlloc(32);
    void* c = GameAlloc(8);
    void* guard = GameAlloc(4);
    GameFree(a);
    GameFree(c);
    EXPECT_EQ(InspectGameHeap().freeList.size(), 2u);
    GameFree(b);
    GameHeapSnapshot s = InspectGameHeap();
    ASSERT_EQ(s.freeList.size(), 1u);
    EXPECT_EQ(s.freeList[0], Offset(a));
    EXPECT_EQ(s.blocks[0].size, 20u + 32 + 8 + 2 * kHeader);
    EXPECT_EQ(HeapProblem(), "");
    GameFree(guard);
    EXPECT_EQ(InspectGameHeap().top, 0u);
}

// A free block of 200 bytes, asked for 200 - spare: up to 64 spare bytes go with it, more are split off.
TEST_F(GameHeapTest, SplitOnlyBeyondSixtyFourSpareBytes) {
    struct Case {
        uint32_t spare;
        uint32_t takenSize;
        uint32_t restSize; // 0: no block split off
    } cases[] = {{0, 200, 0}, {4, 200, 0}, {64, 200, 0}, {68, 132, 56}, {100, 100, 88}};
    for (const Case& c : cases) {
        void* x = GameAlloc(200);
        void* guard = GameAlloc(4);
        GameFree(x);
        void* y = GameAlloc(200 - c.spare);
        ASSERT_EQ(y, x) << c.spare;
        GameHeapSnapshot s = InspectGameHeap();
        EXPECT_EQ(s.blocks[0].size, c.takenSize) << c.spare;
        if (c.restSize) {
            ASSERT_EQ(s.freeList.size(), 1u);
            EXPECT_EQ(s.freeList[0], Offset(x) + c.takenSize + kHeader);
            EXPECT_EQ(s.blocks[1].size, c.restSize);
        } else {
            EXPECT_TRUE(s.freeList.empty()) << c.spare;
        }
        EXPECT_EQ(HeapProblem(), "");
        GameFree(y);
        GameFree(guard);
        ASSERT_EQ(InspectGameHeap().top, 0u);
    }
}

TEST_F(GameHeapTest, FirstFitTakesTheLowestFittingBlock) {
    void* p[6];
    const uint32_t sizes[6] = {16, 4, 48, 4, 48, 4};
    for (int i = 0; i < 6; ++i) p[i] = GameAlloc(sizes[i]);
    GameFree(p[4]);
    GameFree(p[2]);
    GameFree(p[0]);
    EXPECT_EQ(GameAlloc(40), p[2]); // the 16-byte block is too small, p[4] fits but lies higher
    EXPECT_EQ(GameAlloc(12), p[0]);
}

TEST_F(GameHeapTest, CarvedBodiesAreFilledReusedBodiesKeepTheirContents) {
    auto* a = static_cast<unsigned char*>(GameAlloc(30));
    void* guard = GameAlloc(4);
    EXPECT_TRUE(std::all_of(a, a + 32, [](unsigned char c) { return c == 0xCD; }));
    std::memset(a, 0x11, 32);
    GameFree(a);
    auto* b = static_cast<unsigned char*>(GameAlloc(32));
    ASSERT_EQ(b, a);
    // The first 12 bytes of a free body are not touched by the list either: links live in the header.
    EXPECT_TRUE(std::all_of(b, b + 32, [](unsigned char c) { return c == 0x11; }));
    GameFree(b);
    GameFree(guard);
}

TEST_F(GameHeapTest, FullAreaOverflowsToTheCHeapAndBack) {
    ShutdownGameHeap();
    std::free(m_block);
    Use(256);
    std::vector<void*> inside;
    void* first = nullptr;
    while (!first) {
        void* p = GameAlloc(20);
        ASSERT_NE(p, nullptr);
        if (InArea(p))
            inside.push_back(p);
        else
            first = p;
    }
    ASSERT_EQ(inside.size(), 256u / 32);
    void* big = GameAlloc(5000);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(InArea(big));
    EXPECT_EQ(InspectGameHeap().cHeapBlocks, 2u);
    EXPECT_EQ(InspectGameHeap().cHeapBytes, 5020u);
    std::memset(big, 1, 5000);
    GameFree(big);
    GameFree(inside[0]); // the first overflow block stays; a freed area block is found first next time
    EXPECT_EQ(GameAlloc(16), inside[0]);
    EXPECT_EQ(InspectGameHeap().cHeapBlocks, 1u);
    EXPECT_EQ(HeapProblem(), "");
    GameFree(first);
    EXPECT_EQ(InspectGameHeap().cHeapBlocks, 0u);
}

TEST_F(GameHeapTest, AfterShutdownOldAreaReleasesAreIgnoredAndTheCHeapServes) {
    auto* inArea = static_cast<unsigned char*>(GameAlloc(64));
    void* guard = GameAlloc(8);
    ShutdownGameHeap();
    // Old contents stay as they were: a release there would have written links or moved the top.
    std::memset(m_block, 0x5A, 200);
    GameFree(inArea);
    GameFree(guard);
    EXPECT_TRUE(std::all_of(m_block, m_block + 200, [](char c) { return c == 0x5A; }));
    EXPECT_FALSE(InspectGameHeap().locked);
    void* p = GameAlloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p >= static_cast<void*>(m_block) && p < static_cast<void*>(m_block + 64 * 1024));
    GameFree(p);
    ShutdownGameHeap(); // a second shutdown changes nothing
    EXPECT_FALSE(InspectGameHeap().locked);
}

TEST_F(GameHeapTest, OverflowBlocksFromBeforeShutdownCanBeReleasedAfterIt) {
    ShutdownGameHeap();
    std::free(m_block);
    Use(64);
    void* a = GameAlloc(40);
    void* over = GameAlloc(100);
    ASSERT_TRUE(InArea(a));
    ASSERT_FALSE(InArea(over));
    ShutdownGameHeap();
    GameFree(over);
    EXPECT_EQ(InspectGameHeap().cHeapBlocks, 0u);
}

TEST_F(GameHeapTest, StrayReleaseAboveTheTopIsDropped) {
    void* a = GameAlloc(16);
    GameFree(a);
    GameFree(a);                           // the top already went below it
    char* volatile stray = m_block + 4096; // inside the area, above the top
    GameFree(stray);
    EXPECT_EQ(InspectGameHeap().top, 0u);
    EXPECT_EQ(HeapProblem(), "");
}

TEST_F(GameHeapTest, ObjectsAreEightAligned) {
    std::vector<void*> objects;
    for (std::size_t size : {1u, 4u, 8u, 12u, 20u, 24u, 36u, 200u}) {
        void* guard = GameAlloc(static_cast<uint32_t>(size % 3 * 4 + 4)); // shift the following bodies
        void* p = GameAllocObject(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << size;
        std::memset(p, 0x77, size);
        objects.push_back(p);
        objects.push_back(guard);
    }
    for (size_t i = 0; i < objects.size(); i += 2) {
        GameFreeObject(objects[i]);
        GameFree(objects[i + 1]);
    }
    EXPECT_EQ(InspectGameHeap().top, 0u);
    EXPECT_EQ(GameAllocObject(0xFFFFFFFFull), nullptr);
}

// Every game class with a virtual table or pointers takes 8-aligned storage from the locked area,
// whatever the 4-byte steps of the blocks before it left.
class PlainArt : public Art {
public:
    Art* Clone() const override { return nullptr; }
    void Draw() override {}
};

template <typename T, typename... Args>
void CheckPlacedInArea(const char* name, bool (*inArea)(void*), Args... args) {
    for (uint32_t shift : {4u, 8u, 12u}) {
        void* guard = GameAlloc(shift);
        T* object = new T(args...);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u) << name << " after " << shift;
        EXPECT_TRUE(inArea(object)) << name;
        delete object;
        GameFree(guard);
    }
}

TEST_F(GameHeapTest, GameClassesLiveEightAlignedInTheLockedArea) {
    bool (*inArea)(void*) = [](void* p) {
        const GameHeapSnapshot heap = InspectGameHeap();
        const auto at = reinterpret_cast<uintptr_t>(p);
        return at >= heap.base && at < heap.base + heap.lockSize;
    };
    CheckPlacedInArea<Settings>("Settings", inArea);
    CheckPlacedInArea<ContactRecord>("ContactRecord", inArea);
    CheckPlacedInArea<WeaponSpec>("WeaponSpec", inArea);
    CheckPlacedInArea<Shell>("Shell", inArea, Shell::kReceiverId, Shell::GameRoutine{}, Shell::GameRoutine{});
    delete gSettings; // the shell's start-up opened them; only its quit state closes them
    gSettings = nullptr;
    CheckPlacedInArea<DrawingSurface>("DrawingSurface", inArea, 8, 8);
    CheckPlacedInArea<BasicObject>("BasicObject", inArea);
    CheckPlacedInArea<PlainArt>("Art", inArea);
    EXPECT_EQ(InspectGameHeap().top, 0u);
    EXPECT_EQ(HeapProblem(), "");
}

// Random requests and releases against a model: every live body keeps its bytes, the rules hold.
TEST_F(GameHeapTest, RandomTrafficKeepsTheHeapSound) {
    ShutdownGameHeap();
    std::free(m_block);
    Use(256 * 1024);
    std::mt19937 rng(12345);
    struct Live {
        unsigned char* p;
        uint32_t n;
        unsigned char mark;
    };
    std::vector<Live> live;
    auto intact = [](const Live& l) {
        return std::all_of(l.p, l.p + l.n, [&](unsigned char c) { return c == l.mark; });
    };
    // Where a request must land: the lowest free block that fits, else the top; null means outside.
    auto predict = [](uint32_t n) -> unsigned char* {
        uint32_t b = (n + 3) & ~3u;
        GameHeapSnapshot s = InspectGameHeap();
        auto* base = reinterpret_cast<unsigned char*>(s.base);
        for (const GameHeapBlock& blk : s.blocks)
            if (blk.free && blk.size >= b) return base + blk.offset;
        return uint64_t(s.top) + kHeader + b <= s.lockSize ? base + s.top + kHeader : nullptr;
    };
    for (int step = 0; step < 20000; ++step) {
        bool alloc = live.empty() || rng() % 100 < 55;
        if (alloc) {
            uint32_t n = rng() % 8 == 0 ? 1 + rng() % 6000 : 1 + rng() % 200;
            unsigned char* want = predict(n);
            auto* p = static_cast<unsigned char*>(GameAlloc(n));
            ASSERT_NE(p, nullptr);
            if (want) {
                ASSERT_EQ(p, want) << step;
            } else {
                ASSERT_FALSE(InArea(p)) << step;
            }
            unsigned char mark = static_cast<unsigned char>(step);
            std::memset(p, mark, n);
            live.push_back({p, n, mark});
        } else {
            size_t i = rng() % live.size();
            ASSERT_TRUE(intact(live[i])) << step;
            GameFree(live[i].p);
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 97 == 0) {
            ASSERT_EQ(HeapProblem(), "") << step;
        }
    }
    for (const Live& l : live) ASSERT_TRUE(intact(l));
    std::shuffle(live.begin(), live.end(), rng);
    for (const Live& l : live) GameFree(l.p);
    GameHeapSnapshot s = InspectGameHeap();
    EXPECT_EQ(s.top, 0u);
    EXPECT_TRUE(s.freeList.empty());
    EXPECT_EQ(s.cHeapBlocks, 0u);
}

// Holes scattered over a large area, far apart and of every size: first fit must still pick the lowest
// fitting one, also after the holes it skipped have been taken or merged.
TEST_F(GameHeapTest, FirstFitAcrossALargeArea) {
    ShutdownGameHeap();
    std::free(m_block);
    Use(8 * 1024 * 1024);
    std::mt19937 rng(777);
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i) blocks.push_back(GameAlloc(16 + rng() % 4000));
    for (size_t i = 0; i < blocks.size(); i += 1 + rng() % 5) {
        GameFree(blocks[i]);
        blocks[i] = nullptr;
    }
    for (int step = 0; step < 3000; ++step) {
        uint32_t b = 4 * (1 + rng() % 1500);
        GameHeapSnapshot s = InspectGameHeap();
        uint32_t want = 0;
        for (const GameHeapBlock& blk : s.blocks)
            if (blk.free && blk.size >= b) {
                want = blk.offset;
                break;
            }
        if (!want) want = s.top + kHeader;
        void* p = GameAlloc(b);
        ASSERT_EQ(Offset(p), want) << step;
        size_t i = rng() % blocks.size();
        GameFree(blocks[i]);
        blocks[i] = p;
    }
    ASSERT_EQ(HeapProblem(), "");
    for (void* p : blocks) GameFree(p);
    EXPECT_EQ(InspectGameHeap().top, 0u);
}

// Another thread takes its blocks from the C heap; the area's blocks it gives back return to the area
// at the main thread's next call.
TEST_F(GameHeapTest, OtherThreadsUseTheCHeapAndHandBackAreaBlocks) {
    std::vector<void*> made;
    for (int i = 0; i < 50; ++i) made.push_back(GameAlloc(24));
    void* theirs = nullptr;
    std::thread audio([&] {
        for (void* p : made) GameFree(p);
        theirs = GameAlloc(24);
    });
    audio.join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(InArea(theirs));
    void* next = GameAlloc(24); // the main thread's call takes the released blocks back first
    EXPECT_EQ(next, made[0]);
    GameFree(next);
    GameFree(theirs); // a C-heap block from another thread goes back to the C heap
    GameHeapSnapshot s = InspectGameHeap();
    EXPECT_EQ(s.top, 0u);
    EXPECT_EQ(s.cHeapBlocks, 0u);
}

// The audio threads share the heap with the main thread.
TEST_F(GameHeapTest, ThreadsShareTheHeap) {
    auto work = [](unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<void*> mine;
        for (int i = 0; i < 5000; ++i) {
            if (mine.size() < 20 && rng() % 2) {
                mine.push_back(GameAlloc(4 + rng() % 120));
            } else if (!mine.empty()) {
                GameFree(mine.back());
                mine.pop_back();
            }
        }
        for (void* p : mine) GameFree(p);
    };
    std::thread t1(work, 1u), t2(work, 2u), t3(work, 3u);
    work(4u);
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(HeapProblem(), "");
    EXPECT_EQ(InspectGameHeap().top, 0u);
}

} // namespace
