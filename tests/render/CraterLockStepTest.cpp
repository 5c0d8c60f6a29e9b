// Craters change the ground that units drive on, so every machine of a network game must dig and
// mark them alike: the same impacts at the same ticks give the same cells, here and in another process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "render/CraterDig.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"

namespace {

constexpr int32_t kTicks = 2048;
// Sampling every 128 ticks of 2048 gives 16 hashes, so a mismatch also shows between which two
// samples the grounds parted.
constexpr int32_t kHashEvery = 128;

void MakeGround() {
    ASSERT_TRUE(NewTerrainGrid());
    for (int32_t row = 0; row < kTerrainSize; ++row)
        for (int32_t column = 0; column < kTerrainSize; ++column) {
            TerrainCell& cell = TerrainCellAt(column, row);
            // Heights stay between 500 and 1900 while impact heights run from 0 to 2999, so
            // impacts land below, near and above the ground.
            cell.height =
                static_cast<int16_t>(1200.0 + 700.0 * std::sin(column * 0.09) * std::cos(row * 0.07));
            cell.digAllowance = static_cast<uint8_t>((column * 7 + row * 3) % 40);
            cell.light = static_cast<uint8_t>((column + row) % 100);
            // A liquid disc just under 9 cells in radius round cell (60, 70). The favourite
            // impacts below are centred inside it, in columns 58 to 65 and rows 70 to 73, so the
            // larger craters reach over its shore.
            if ((column - 60) * (column - 60) + (row - 70) * (row - 70) < 80)
                cell.flags = kTerrainLiquidA | kTerrainSolid;
            if (column % 37 == 0 && row > 100) cell.flags = kTerrainBlocked | kTerrainSolid;
        }
}

uint32_t GridHash() {
    // 32-bit FNV-1a, relying on unsigned wrap-around. Flags are left out, so a change to them
    // alone would not show here.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t byte) { h = (h ^ byte) * 16777619u; };
    for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) {
        const TerrainCell& c = gTerrainCells[i];
        // The cast keeps a negative height's high byte within 0 to 255, and splitting by shifts
        // makes the hash independent of the machine's byte order.
        mix(static_cast<uint16_t>(c.height) & 0xFF);
        mix(static_cast<uint16_t>(c.height) >> 8);
        mix(c.digAllowance);
        mix(c.light);
    }
    return h;
}

// The impacts of a fixed battle: a few places hit again and again, others once, at the world's edges too.
std::vector<uint32_t> RunImpacts() {
    MakeGround();
    std::vector<uint32_t> hashes;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        // Every draw advances the one seed, so adding, removing or moving a call to next changes
        // all later impacts.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int32_t tick = 1; tick <= kTicks; ++tick) {
        if (tick % 3 == 0) {
            const bool favourite = next(4) != 0;
            const float x = favourite ? 30000.0f + 512.0f * static_cast<float>(next(8))
                                      : static_cast<float>(next(131072));
            const float z = favourite ? 36000.0f + 300.0f * static_cast<float>(next(6))
                                      : static_cast<float>(next(131072));
            const float centre[3] = {x, static_cast<float>(next(3000)), z};
            DigCrater(centre, 20.0f + static_cast<float>(next(180)) * 1.25f, static_cast<int32_t>(next(5)));
        }
        if (tick % 5 == 0)
            AddPockMark(static_cast<float>(next(131072)) + 0.5f, static_cast<float>(next(131072)),
                        static_cast<int32_t>(next(3000)));
        // Taken after the tick's own impacts, so the last hash covers the final tick.
        if (tick % kHashEvery == 0) hashes.push_back(GridHash());
    }
    FreeTerrainGrid();
    return hashes;
}

std::string Join(const std::vector<uint32_t>& values) {
    std::string s;
    for (uint32_t v : values) s += std::to_string(v) + " ";
    return s;
}

TEST(CraterLockStep, ChildRun) {
    if (!std::getenv("HALVOREN_CRATER_CHILD")) GTEST_SKIP() << "runs only as the second process";
    std::printf("HASHES %s\n", Join(RunImpacts()).c_str());
}

TEST(CraterLockStep, TheSameImpactsGiveTheSameGroundTwiceAndInAnotherProcess) {
    const std::vector<uint32_t> first = RunImpacts();
    ASSERT_EQ(first.size(), static_cast<size_t>(kTicks / kHashEvery));
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]) << i; // the ground changes
    // Running again in this process would expose state that the first run left behind outside the
    // grid.
    EXPECT_EQ(RunImpacts(), first);

    char self[4096] = {};
    // readlink adds no terminator; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The shell sets the variable for the child alone, and the filter keeps the child from
    // starting this test again.
    const std::string command = std::string("HALVOREN_CRATER_CHILD=1 ") + self +
                                " --gtest_filter=CraterLockStep.ChildRun 2>/dev/null";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string found;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, child)) {
        const std::string line = buffer;
        if (line.rfind("HASHES ", 0) == 0) found = line.substr(7);
    }
    // A skipped child also exits with 0, but then found stays empty and the comparison below
    // fails.
    EXPECT_EQ(pclose(child), 0);
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    EXPECT_EQ(found, Join(first));
}

} // namespace
