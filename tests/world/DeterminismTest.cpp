#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "WorldTestBase.h"

using namespace scenario;

namespace {

constexpr int32_t kMovers = 300;
constexpr int32_t kTicks = 2048;
constexpr float kSpan = 40000.0f;

std::vector<int32_t> RunScenario() {
    Populate(kMovers, kSpan);
    return Run(kTicks);
}

std::string Join(const std::vector<int32_t>& sums) {
    std::string out;
    for (int32_t s : sums) out += std::to_string(s) + " ";
    return out;
}

} // namespace

using DeterminismTest = WorldTest;

// Run by the parent test in a second process; prints its checksums on one line.
TEST_F(DeterminismTest, ChildRun) {
    if (!std::getenv("HALVOREN_WORLD_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("CHECKSUMS %s\n", Join(RunScenario()).c_str());
}

TEST_F(DeterminismTest, SameChecksumsEveryRunAndInAnotherProcess) {
    const std::vector<int32_t> first = RunScenario();
    ASSERT_EQ(first.size(), size_t(kTicks / 128));
    // The scenario must really be busy: shells in flight, tanks hit and some destroyed.
    const int32_t shells = CountLive(13);
    const int32_t tanks = CountLive(33);
    EXPECT_GT(shells, 20);
    EXPECT_LT(tanks, kMovers);
    EXPECT_GT(tanks, kMovers / 2);
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);

    scenario::StopWorld();
    scenario::StartWorld();
    const std::vector<int32_t> second = RunScenario();
    EXPECT_EQ(first, second);

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = std::string("HALVOREN_WORLD_CHILD=1 ") + self +
                                " --gtest_filter=DeterminismTest.ChildRun 2>/dev/null";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string line, found;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child)) {
        line = buffer;
        if (line.rfind("CHECKSUMS ", 0) == 0) found = line.substr(10);
    }
    EXPECT_EQ(pclose(child), 0);
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    EXPECT_EQ(found, Join(first));
}
