// The consistency sum's line is the developer's: written only while the debug log is on.
#include <gtest/gtest.h>

#include <string>

#include "frame/DebugPrint.h"
#include "net/NetSession.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "world/TickLoop.h"

namespace {

// Takes the same sum twice, with the log off and then on, and counts matching lines among the
// headless backend's debug texts: none, then one.
TEST(ChecksumLine, GoesToTheDevelopersLogOnly) {
    ASSERT_TRUE(plat::StartPlatform(plat::PlatformConfig{}));
    const int32_t tick = gCurrentTick;
    // The tick is part of the line's text, so it must match the prefix searched for below.
    gCurrentTick = 256;
    for (const bool logging : {false, true}) {
        SetDebugLog(logging);
        plat::Headless()->m_debugTexts.clear();
        SendChecksum();
        int32_t lines = 0;
        for (const std::string& text : plat::Headless()->m_debugTexts)
            lines += text.rfind("Checksum at tick 256: ", 0) == 0;
        EXPECT_EQ(lines, logging ? 1 : 0) << "debug log " << logging;
    }
    // Log switch and tick are globals that outlive this test.
    SetDebugLog(false);
    gCurrentTick = tick;
    plat::StopPlatform();
}

} // namespace
