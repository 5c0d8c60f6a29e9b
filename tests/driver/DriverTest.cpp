#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "frame/DriverClient.h"
#include "frame/GameHeap.h"
#include "platform/lockdev/Device.h"
#include "platform/lockdev/DriverAbi.h"
#include "platform/lockdev/LockDriver.h"

using namespace plat;

namespace {

// Pages of a pretend machine: real memory below 4 GiB (the heap writes into it), a physical-page
// count, a budget after which it refuses, and a committed range for the range requests.
class FakePages : public PageServices {
public:
    bool Allocate(uint32_t pages, uint32_t* linear, uint32_t* handle) override {
        if (pages > m_budget) return false;
        const size_t bytes = size_t{pages} * kPageSize;
        void* p =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (p == MAP_FAILED) return false;
        m_budget -= pages;
        *linear = *handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
        m_sizes[*handle] = pages;
        m_asked.push_back(pages);
        return true;
    }
    void Free(uint32_t handle) override {
        munmap(reinterpret_cast<void*>(uintptr_t{handle}), size_t{m_sizes[handle]} * kPageSize);
        m_budget += m_sizes[handle];
        m_sizes.erase(handle);
    }
    // The figures where a driver lays them out: the second value the physical pages, the fourth the
    // pages still unlocked.
    void DemandInfo(uint32_t (&values)[16]) override {
        std::memset(values, 0, sizeof values);
        values[1] = m_physical;
        values[3] = m_budget;
    }
    uint32_t Query(uint32_t address, uint32_t (&info)[7]) override {
        if (address < m_committedFirst * kPageSize || address >= m_committedEnd * kPageSize) return 0;
        info[kRegionBase] = address & ~(kPageSize - 1);
        info[kRegionAllocationBase] = m_committedFirst * kPageSize;
        info[kRegionSize] = m_committedEnd * kPageSize - info[kRegionBase];
        info[kRegionState] = kRegionCommitted;
        return 1;
    }
    uint32_t CheckRange(uint32_t firstPage, uint32_t count) override {
        if (firstPage < m_committedFirst || firstPage >= m_committedEnd) return 0;
        return std::min(count, m_committedEnd - firstPage);
    }
    uint32_t LockRange(uint32_t firstPage, uint32_t count) override {
        m_locked.push_back({firstPage, count});
        return 1;
    }

    uint32_t m_physical = 100000;
    uint32_t m_budget = 100000;
    uint32_t m_committedFirst = 0x100, m_committedEnd = 0x140;
    std::map<uint32_t, uint32_t> m_sizes;
    std::vector<uint32_t> m_asked;
    std::vector<std::pair<uint32_t, uint32_t>> m_locked;
};

FakePages* gPages = nullptr;
LockDriver* gDriver = nullptr;
uint32_t gIdentity = kDriverIdentity;
int gOpens = 0;

int32_t FakeClose(void*) {
    return 0;
}
int32_t FakeControl(void*, uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                    uint32_t* bytes) {
    int32_t r = gDriver->Control(1, code, in, inSize, out, outSize, bytes);
    if (code == DriverControlCode(kIdentify) && r == 0) *bytes = gIdentity;
    return r;
}
std::unique_ptr<Device> OpenFake() {
    ++gOpens;
    return Device::FromEntryPoints(nullptr, reinterpret_cast<void*>(&FakeClose),
                                   reinterpret_cast<void*>(&FakeControl));
}
std::unique_ptr<Device> OpenNothing() {
    ++gOpens;
    return nullptr;
}

int32_t Send(uint32_t owner, uint32_t function, std::vector<uint8_t> in, uint32_t outSize, uint32_t* bytes,
             std::vector<uint8_t>* outCopy = nullptr) {
    std::vector<uint8_t> out(outSize, 0xAB);
    *bytes = 0x5A5A5A5A;
    int32_t r = gDriver->Control(owner, DriverControlCode(function), in.empty() ? nullptr : in.data(),
                                 static_cast<uint32_t>(in.size()), out.empty() ? nullptr : out.data(),
                                 outSize, bytes);
    if (outCopy) *outCopy = out;
    return r;
}

std::vector<uint8_t> Le(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> b;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

} // namespace

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPages = &m_pages;
        gDriver = &m_driver;
        gIdentity = kDriverIdentity;
        gOpens = 0;
        SetDeviceOpener(OpenFake);
    }
    void TearDown() override {
        CloseBrastelRAM();
        SetDeviceOpener(nullptr);
        SetDeviceFolder("");
        m_driver.DynamicExit();
        gDriver = nullptr;
    }
    FakePages m_pages;
    LockDriver m_driver{m_pages};
};

TEST_F(DriverTest, RequestsWithWrongSizesAreRefusedWithoutTouchingTheBuffers) {
    struct Case {
        const char* what;
        uint32_t function;
        size_t inSize;
        uint32_t outSize;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {"demand info, 60 bytes in", kDemandInfo, 60, 4, kDriverBadInfoSize},
        {"page query, 32 bytes out", kPageQuery, 4, 32, kDriverBadQuerySize},
        {"lock range, 12 bytes in", kLockRange, 12, 4, kDriverBadRangeSize},
        {"alloc, 2 bytes in", kLockAlloc, 2, 4, kDriverShortBuffer},
        {"alloc, no out buffer", kLockAlloc, 4, 0, kDriverShortBuffer},
        {"free, no in buffer", kLockFree, 0, 4, kDriverShortBuffer},
        {"unknown function", 5, 4, 4, kDriverUnknownCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> in(c.inSize, 0x11), out;
        uint32_t bytes = 0;
        EXPECT_EQ(Send(1, c.function, in, c.outSize, &bytes, &out), c.result);
        EXPECT_EQ(out, std::vector<uint8_t>(c.outSize, 0xAB));
        EXPECT_EQ(bytes, 0x5A5A5A5Au);
    }
    EXPECT_EQ(m_driver.BlockCount(), 0);
}

TEST_F(DriverTest, AllocationsAreWholePagesAndCloseFreesOnlyTheOwnersBlocks) {
    uint32_t bytes = 0;
    std::vector<uint8_t> out;
    for (auto [asked, given] :
         std::vector<std::pair<uint32_t, uint32_t>>{{1, 4096}, {8192, 8192}, {8193, 12288}}) {
        EXPECT_EQ(Send(1, kLockAlloc, Le({asked}), 4, &bytes, &out), 0);
        EXPECT_EQ(bytes, given) << asked;
    }
    Send(2, kLockAlloc, Le({4096}), 4, &bytes, &out);
    uint32_t othersBlock;
    std::memcpy(&othersBlock, out.data(), 4);
    EXPECT_EQ(m_driver.BlockCount(), 4);

    // Nobody frees another owner's block, and an address nobody was given changes nothing.
    EXPECT_EQ(Send(1, kLockFree, Le({othersBlock}), 4, &bytes), 0);
    EXPECT_EQ(Send(1, kLockFree, Le({0x1234000}), 4, &bytes), 0);
    EXPECT_EQ(m_driver.BlockCount(), 4);

    EXPECT_EQ(m_driver.Control(1, DIOC_CLOSEHANDLE, nullptr, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(m_driver.BlockCountOf(1), 0);
    EXPECT_EQ(m_driver.BlockCountOf(2), 1);

    // Refused pages: result 0 and nothing written (the client's count stays at the zero it set).
    m_pages.m_budget = 0;
    EXPECT_EQ(Send(1, kLockAlloc, Le({4096}), 4, &bytes, &out), 0);
    EXPECT_EQ(bytes, 0x5A5A5A5Au);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0xAB));
}

TEST_F(DriverTest, RangeLocksOnlyWhollyCommittedRanges) {
    uint32_t bytes = 0;
    EXPECT_EQ(Send(1, kLockRange, Le({0x100 * kPageSize, 0x40}), 4, &bytes), 0);
    EXPECT_EQ(bytes, 1u);
    EXPECT_EQ(Send(1, kLockRange, Le({0x100 * kPageSize, 0x41}), 4, &bytes), 0);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(m_pages.m_locked.size(), 1u);

    // The client locks from the region's allocation base to its end.
    EXPECT_EQ(BrastelRAMRegionLock(reinterpret_cast<void*>(uintptr_t{0x120 * kPageSize + 5})), kDriverOpen);
    ASSERT_EQ(m_pages.m_locked.size(), 2u);
    EXPECT_EQ(m_pages.m_locked[1], (std::pair<uint32_t, uint32_t>{0x100, 0x40}));
    EXPECT_EQ(BrastelRAMRegionLock(reinterpret_cast<void*>(uintptr_t{0x50 * kPageSize})),
              kDriverNotIdentified);
    m_pages.m_budget = 0x40; // no fewer unlocked pages than the range needs
    EXPECT_EQ(BrastelRAMRegionLock(reinterpret_cast<void*>(uintptr_t{0x120 * kPageSize})), kDriverNoPages);
}

TEST_F(DriverTest, MissingDriverFallsBackToOrdinaryMemoryUnlessForbidden) {
    SetDeviceOpener(OpenNothing);
    EXPECT_EQ(BrastelRAMOpen(), kDriverMissing);
    EXPECT_EQ(BrastelRAMOpen(), kDriverMissing);
    EXPECT_EQ(gOpens, 2); // it tries again each time

    uint32_t size = 9;
    int32_t error = 9;
    void* block = BrastelRAMAlloc(100, &size, &error, 0);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 100);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(error, kDriverMissing);
    EXPECT_EQ(BrastelRAMFree(block), 0);

    EXPECT_EQ(BrastelRAMAlloc(100, &size, &error, kAllocNoFallback), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(error, kDriverMissing);

    const int opens = gOpens;
    EXPECT_EQ(BrastelRAMAlloc(0, &size, &error, 0), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(error, kDriverOpen);
    EXPECT_EQ(gOpens, opens);
    EXPECT_EQ(BrastelRAMProbe(1 << 20, &error), 0u);
    EXPECT_EQ(error, kDriverMissing);
}

TEST_F(DriverTest, ADeviceThatDoesNotIdentifyItselfIsClosedAgain) {
    gIdentity = 0x12345678;
    EXPECT_EQ(BrastelRAMOpen(), kDriverNotIdentified);
    gIdentity = kDriverIdentity;
    EXPECT_EQ(BrastelRAMOpen(), kDriverOpen);
    EXPECT_EQ(gOpens, 2);
    EXPECT_EQ(BrastelRAMOpen(), kDriverOpen);
    EXPECT_EQ(gOpens, 2);
}

TEST_F(DriverTest, FallbackBlockFreesThenTheSameAddressGoesToTheDriver) {
    m_pages.m_budget = 0;
    uint32_t size = 0;
    int32_t error = 0;
    void* block = BrastelRAMAlloc(5000, &size, &error, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(error, kDriverNoPages);
    EXPECT_EQ(BrastelRAMFree(block), 0);
    // Now the address is unknown to the list; the driver answers success for any address.
    EXPECT_EQ(BrastelRAMFree(reinterpret_cast<void*>(uintptr_t{0x10000})), 1);
    EXPECT_EQ(BrastelRAMFree(nullptr), 0);
}

TEST_F(DriverTest, ProbeDoublesItsChunksAndKeepsPagesBackForTheSystem) {
    int32_t error = -1;
    EXPECT_EQ(BrastelRAMProbe(15 << 20, &error), 15u << 20);
    EXPECT_EQ(error, kDriverOpen);
    EXPECT_EQ(m_pages.m_asked, (std::vector<uint32_t>{256, 512, 1024, 2048}));
    EXPECT_EQ(m_driver.BlockCount(), 0); // every probe block is given back

    // Short of pages: the chunks halve, never below 512 KB.
    m_pages.m_asked.clear();
    m_pages.m_budget = 300;
    EXPECT_EQ(BrastelRAMProbe(15 << 20, &error), 256u * kPageSize);
    EXPECT_EQ(m_pages.m_asked, (std::vector<uint32_t>{256}));

    m_pages.m_physical = kPagesKeptBack;
    EXPECT_EQ(BrastelRAMProbe(15 << 20, &error), 0u);
}

TEST_F(DriverTest, HeapRunsLockedFromTheDriversBlockOrOnTheCHeap) {
    InitGameHeap(15 << 20);
    GameHeapSnapshot locked = InspectGameHeap();
    EXPECT_TRUE(locked.locked);
    EXPECT_EQ(m_driver.BlockCount(), 1);
    void* p = GameAlloc(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(reinterpret_cast<uintptr_t>(p), locked.base);
    EXPECT_LT(reinterpret_cast<uintptr_t>(p), locked.base + locked.lockSize);
    GameFree(p);
    ShutdownGameHeap();
    EXPECT_EQ(m_driver.BlockCount(), 0);

    m_pages.m_budget = 1000; // about 4 MB: less than the heap wants
    InitGameHeap(15 << 20);
    EXPECT_FALSE(InspectGameHeap().locked);
    EXPECT_EQ(m_driver.BlockCount(), 0);
    ShutdownGameHeap();
}

// The real driver library over the machine's pages: locked where the memory-lock limit allows it,
// the C heap where it does not.
class RealDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("HALVOREN_BIN");
        std::string bin = env ? env : ProgramFolder();
        if (!std::filesystem::exists(bin + "/WendrikC.so")) GTEST_SKIP() << "driver not built";
        SetDeviceFolder(bin);
        getrlimit(RLIMIT_MEMLOCK, &m_old);
    }
    void TearDown() override {
        CloseBrastelRAM();
        SetDeviceFolder("");
        setrlimit(RLIMIT_MEMLOCK, &m_old);
    }
    struct rlimit m_old {};
};

TEST_F(RealDriverTest, LockedWhenTheLimitAllows) {
    // As far as the hard limit lets the test raise its own; a 2 MB heap needs 3 MB of probe blocks.
    struct rlimit raised = m_old;
    raised.rlim_cur =
        raised.rlim_max == RLIM_INFINITY ? (64u << 20) : std::min<rlim_t>(raised.rlim_max, 64u << 20);
    if (setrlimit(RLIMIT_MEMLOCK, &raised) != 0 || raised.rlim_cur < (8u << 20))
        GTEST_SKIP() << "may not lock 8 MB";
    EXPECT_EQ(BrastelRAMOpen(), kDriverOpen);
    InitGameHeap(2 << 20);
    EXPECT_TRUE(InspectGameHeap().locked);
    void* p = GameAlloc(4000);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 4000);
    GameFree(p);
    ShutdownGameHeap();
}

TEST_F(RealDriverTest, CHeapWhenLockingIsRefused) {
    struct rlimit lowered = m_old;
    lowered.rlim_cur = 256u << 10;
    ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &lowered), 0);
    InitGameHeap(15 << 20);
    EXPECT_FALSE(InspectGameHeap().locked);
    ShutdownGameHeap();
    // A program's own region lies above the 32-bit addresses the requests carry: refused, not crashed.
    static int onTheStack = 0;
    EXPECT_NE(BrastelRAMRegionLock(&onTheStack), kDriverOpen);
}

// The driver library loaded as the client loads it, with its three entry points.
class DriverLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("HALVOREN_BIN");
        const std::string file = std::string(env ? env : ProgramFolder()) + "/WendrikC.so";
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "driver not built";
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr);
        open = reinterpret_cast<WendrikCOpenFn>(dlsym(library, kDriverOpenSymbol));
        close = reinterpret_cast<WendrikCCloseFn>(dlsym(library, kDriverCloseSymbol));
        control = reinterpret_cast<WendrikCControlFn>(dlsym(library, kDriverControlSymbol));
        ASSERT_TRUE(open && close && control);
    }
    void TearDown() override {
        if (library) dlclose(library);
    }
    void* library = nullptr;
    WendrikCOpenFn open = nullptr;
    WendrikCCloseFn close = nullptr;
    WendrikCControlFn control = nullptr;
};

// The driver library's demand-paging figures: the machine's physical pages in the second value, the
// pages it may still lock in the fourth, nothing in the others.
TEST_F(DriverLibraryTest, DemandFiguresAreTheSecondAndFourthValues) {
    void* device = nullptr;
    ASSERT_EQ(open(&device), 0);
    uint32_t values[16];
    std::memset(values, 0xAB, sizeof values);
    uint32_t out = 0, bytes = 0;
    EXPECT_EQ(control(device, DriverControlCode(kDemandInfo), values, sizeof values, &out, 4, &bytes), 0);
    close(device);
    struct sysinfo si {};
    ASSERT_EQ(sysinfo(&si), 0);
    const uint64_t physical = static_cast<uint64_t>(si.totalram) * si.mem_unit / kPageSize;
    EXPECT_EQ(values[1], static_cast<uint32_t>(std::min<uint64_t>(physical, 0xFFFFFFFFu)));
    EXPECT_LE(values[3], values[1]);
    for (int32_t i : {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(values[i], 0u) << "value " << i;
}

// The library's entry points called from several threads: a request goes to the driver only under
// the lock that opening and closing hold, so it can never meet a driver that the last close is
// taking down. Here one thread keeps loading and unloading the driver (its handle is the only one)
// while another keeps sending requests through a handle of no open.
TEST_F(DriverLibraryTest, ARequestNeverMeetsADriverTheLastCloseIsTakingDown) {
    std::atomic<bool> done{false};
    std::thread cycler([&] {
        for (int i = 0; i < 200000; ++i) {
            void* device = nullptr;
            if (open(&device) == 0) close(device);
        }
        done = true;
    });
    uint32_t stranger = 77; // an owner number no open gave
    int answered = 0, refused = 0;
    while (!done) {
        uint32_t in = 0, out = 0, bytes = 0;
        const int32_t r = control(&stranger, DriverControlCode(kIdentify), &in, 4, &out, 4, &bytes);
        if (r == 0 && bytes == kDriverIdentity)
            ++answered;
        else if (r == kDriverUnknownCode)
            ++refused;
        else
            ADD_FAILURE() << "request answered " << r << " with " << bytes;
    }
    cycler.join();
    EXPECT_GT(answered + refused, 0);
}
