// The sample mission in a real window, as a player starts it: the frames it shows must show terrain
// under the sky, framed by the HUD's picture. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"
#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace {

using namespace onscreen;

// Bounds for a loaded two-core machine; a run on a quiet one takes a few seconds in all.
constexpr milliseconds kMissionSeen{25000};
// Frames to see after the first good one, so the judged frame is the running mission and not a
// picture of its start.
constexpr int32_t kFramesAfterFirstGood = 10;

TEST(DumpedFrame, ReaderTakesWholeFilesAndRefusesCutOnes) {
    // A 2 x 2 frame, 32 bits with bit fields, bottom row first, as the SDL backend writes it.
    std::string b(70 + 16, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> 8 * i);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()));
    put(10, 70);
    put(14, 56);
    put(18, 2);
    put(22, 2);
    put(26, 1 | 32 << 16);
    put(30, 3);
    put(54, 0xff0000), put(58, 0xff00), put(62, 0xff);
    put(70, 0x112233), put(74, 0x445566); // bottom row
    put(78, 0x778899), put(82, 0xaabbcc); // top row
    std::string why;
    const std::optional<Frame> f = ReadBmp(b, &why);
    ASSERT_TRUE(f) << why;
    EXPECT_EQ(f->rgb, (std::vector<uint32_t>{0x778899, 0xaabbcc, 0x112233, 0x445566}));

    // Each way a file caught in mid-write (or not a frame at all) looks.
    std::string cutShort = b.substr(0, b.size() - 3), notBmp = b;
    notBmp[0] = 'X';
    put(2, 0);
    const std::string sizeNotYetWritten = b;
    for (const std::string& bad : {sizeNotYetWritten, cutShort, notBmp, std::string()}) {
        why.clear();
        EXPECT_FALSE(ReadBmp(bad, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(DumpedFrame, TerrainUnderSkyIsToldFromBlackAndFlatFrames) {
    const int32_t w = 64, h = 48;
    Frame mission{w, h, std::vector<uint32_t>(w * h)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mission.rgb[y * w + x] = y < h / 3 ? 0x5a96c8 + static_cast<uint32_t>(x % 16)         // sky
                                               : 0xb48c50 + static_cast<uint32_t>((x + y) % 120); // sand
    EXPECT_EQ(WhatTheFrameLacks(mission), "");

    Frame black{w, h, std::vector<uint32_t>(w * h, 0)};
    Frame skyOnly{w, h, std::vector<uint32_t>(w * h)};
    for (size_t i = 0; i < skyOnly.rgb.size(); ++i)
        skyOnly.rgb[i] = 0x5a96c8 + static_cast<uint32_t>(i % 100);
    Frame blackTop = mission;
    std::fill(blackTop.rgb.begin(), blackTop.rgb.begin() + w * 4, 0);
    Frame sandTop = mission;
    std::copy(mission.rgb.end() - w * 4, mission.rgb.end(), sandTop.rgb.begin());
    for (const Frame* bad : {&black, &skyOnly, &blackTop, &sandTop}) EXPECT_NE(WhatTheFrameLacks(*bad), "");
}

using SampleMissionOnScreen = SampleLevelOnScreen;

TEST_F(SampleMissionOnScreen, WindowShowsTerrainUnderTheSky) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    // The settings start the HUD in mode 1: its picture frames every mission frame.
    const std::vector<uint32_t> picture = HudPicture(fixtures / "halvoren.cln");
    ASSERT_FALSE(picture.empty());

    // Watch the dump until it shows the mission, and then for some frames more.
    std::optional<Frame> judged;
    std::string lacks = "no frame dumped";
    int32_t framesAfterGood = -1;
    const Outcome run = Watch(kMissionSeen, [&](std::optional<Frame> frame, const std::string& why) {
        if (!frame) {
            // The dump is replaced whole, so even a frame read in mid-run must read.
            ADD_FAILURE() << "a dumped frame does not read: " << why;
            return false;
        }
        lacks = WhatTheFrameLacks(*frame);
        if (framesAfterGood >= 0 || lacks.empty()) {
            EXPECT_EQ(LostPicturePixels(*frame, picture), 0) << "a mission frame lost the HUD picture";
            ++framesAfterGood;
            judged = std::move(frame);
        }
        return framesAfterGood >= kFramesAfterFirstGood;
    });

    // Ended as the system asks a program to end; it must go without being killed.
    const int status = run.status;
    EXPECT_FALSE(run.ended) << "the program ended before the mission was seen: " << DescribeStatus(status)
                            << "\n"
                            << run.log;
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << DescribeStatus(status) << "\n" << run.log;
    // The system's request to end is Alt+F4 to the game: during a mission, that is its own exit
    // (or 0, should the game one day take it as a quit).
    EXPECT_TRUE(WEXITSTATUS(status) == kExitAltF4 || WEXITSTATUS(status) == kExitNormal)
        << DescribeStatus(status) << "\n"
        << run.log;

    ASSERT_TRUE(judged) << "within " << kMissionSeen.count()
                        << " ms no dumped frame showed the mission: " << lacks << "\n"
                        << run.log;
    EXPECT_GE(framesAfterGood, kFramesAfterFirstGood);
    EXPECT_EQ(judged->width, 640);
    EXPECT_EQ(judged->height, 480);
    // The last frames the mission showed still show it: the view holds, not one good frame by chance.
    EXPECT_EQ(WhatTheFrameLacks(*judged), "");
    std::string why;
    std::optional<Frame> last = ReadBmp(ReadFile(dump), &why);
    ASSERT_TRUE(last) << why;
    EXPECT_EQ(WhatTheFrameLacks(*last), "");
}

} // namespace
