#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/Process.h"

namespace {

std::vector<std::string> gTexts;
void Collect(const char* text) {
    gTexts.push_back(text);
}

TEST(DebugPrintTest, SilentWithoutSinkAndSafeWithNullFormat) {
    gTexts.clear();
    DebugPrint("Locked bytes   : %d\n", 5); // no sink: nothing anywhere
    plat::SetDebugOutputSink(Collect);
    DebugPrint(nullptr);
    DebugPrint("No more heap memory for alloc %d bytes\n", 12);
    DebugPrint("%s", std::string(3000, 'x').c_str()); // longer than the text buffer: cut, not overrun
    plat::SetDebugOutputSink(nullptr);
    DebugPrint("after %d\n", 1);
    ASSERT_EQ(gTexts.size(), 2u);
    EXPECT_EQ(gTexts[0], "No more heap memory for alloc 12 bytes\n");
    EXPECT_EQ(gTexts[1], std::string(1023, 'x'));
}

// The developer's log is written only while it is asked for; warnings always.
TEST(DebugPrintTest, TheDebugLogIsWrittenOnlyWhenAskedFor) {
    gTexts.clear();
    plat::SetDebugOutputSink(Collect);
    DebugLog("Minimized size : %d\n", 7864320);
    DebugPrint("Error on non-comment line number %d\n", 43);
    SetDebugLog(true);
    DebugLog("Locked bytes   : %d\n", 0);
    SetDebugLog(false);
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(gTexts,
              (std::vector<std::string>{"Error on non-comment line number 43\n", "Locked bytes   : 0\n"}));
}

// A failure ends the program with its code and says why: in the failure box, which comes before the
// at-exit list runs (the list takes the window down), and as the last debug text.
TEST(DebugPrintTest, AFatalErrorShowsItsReasonBeforeTheProgramEnds) {
    static std::vector<std::string> seenAtExit;
    const struct {
        bool explicitReason;
        const char* reason;
    } cases[] = {{true, "Could not open grid file grids\\nowhere.grd"},
                 {false, "Error on non-comment line number 43"}};
    for (const auto& c : cases) {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::HeadlessHarness* h = plat::Headless();
        seenAtExit.clear();
        plat::AtExit([] {
            for (const plat::MessageBoxRecord& box : plat::Headless()->m_boxes)
                seenAtExit.push_back(box.text);
        });
        int32_t code = 0;
        try {
            if (c.explicitReason) FatalError(kExitBadMissionFile, "%s\n", c.reason);
            DebugPrint("%s\n", c.reason);
            FatalExit(kExitBadMissionFile);
        } catch (const plat::ProcessExit& exit) {
            code = exit.code;
        }
        EXPECT_EQ(code, kExitBadMissionFile);
        ASSERT_EQ(h->m_boxes.size(), 1u);
        EXPECT_EQ(h->m_boxes[0].text, c.reason);
        EXPECT_EQ(h->m_boxes[0].caption, "Halvoren - Fatal error");
        EXPECT_EQ(seenAtExit, std::vector<std::string>{c.reason});
        EXPECT_EQ(h->m_exitCodes, std::vector<int32_t>{kExitBadMissionFile});
        EXPECT_EQ(plat::LastDebugText(), c.reason);
        plat::StopPlatform();
    }
}

} // namespace
