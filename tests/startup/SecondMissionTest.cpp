// A mission played after another in the same process plays and looks as it does in a fresh one: the
// sample level driven and fired at twice, every frame drawn, gives the same world checksums and the
// same pictures every 128th tick both times. What a mission leaves behind (the local generators, the
// particles' table index, the sound clocks, the HUD's gauges) is put back at the next one's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CardHash.h"
#include "SampleLevelRun.h"

namespace {

// Forward with a turn, the laser and the homing missiles fired on the way, then let go.
constexpr const char* kDriveAndFire =
    "key-down:UP@300,key-down:RIGHT@900,key-up:RIGHT@1400,key-down:LSHIFT@1500,key-up:LSHIFT@2500,"
    "key-down:LCNTRL@3000,key-up:LCNTRL@3200,key-down:LSHIFT@4000,key-up:LSHIFT@5500,"
    "key-down:LCNTRL@6000,key-up:LCNTRL@6200,key-up:UP@8000";
constexpr uint32_t kMissionMs = 14000; // about 430 ticks: checksums and pictures at 128, 256 and 384

struct SecondMission : SampleLevelRun {
    std::vector<uint64_t> pictures;

    int32_t RunMission() {
        sums.clear();
        pictures.clear();
        scripted = false;
        h->m_drawEvery = 1;
        int32_t next = kChecksumEvery;
        Play play;
        play.keys = kDriveAndFire;
        play.mostMs = kMissionMs;
        play.look = [this, &next] {
            if (gCurrentTick < next) return;
            pictures.push_back(CardBufferHash(plat::FrameBuffer::Front));
            next += kChecksumEvery;
        };
        return SampleLevelRun::RunMission(play);
    }
};

TEST_F(SecondMission, PlaysAndLooksAsTheFirst) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    EXPECT_EQ(RunMission(), 0);
    ASSERT_EQ(sums.size(), 3u);
    ASSERT_EQ(pictures.size(), 3u);
    const std::vector<int32_t> firstSums = sums;
    const std::vector<uint64_t> firstPictures = pictures;

    TearDown();
    SetUp();
    ASSERT_TRUE(UseSampleData());
    EXPECT_EQ(RunMission(), 0);
    EXPECT_EQ(sums, firstSums);
    EXPECT_EQ(pictures, firstPictures);
}

} // namespace
