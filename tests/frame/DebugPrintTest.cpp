#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "platform/process/DebugOutput.h"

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

} // namespace
