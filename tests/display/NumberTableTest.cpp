#include "frame/NumberTable.h"
#include "TestSupport.h"
#include "platform/process/DebugOutput.h"

namespace {
std::string gLastReport;
void Capture(const char* text) {
    gLastReport = text;
}
} // namespace

class NumberTableTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        plat::SetDebugOutputSink(Capture);
        gLastReport.clear();
    }
    void TearDown() override {
        plat::SetDebugOutputSink(nullptr);
        FreePropFile();
        InTempFolder::TearDown();
    }
    int32_t LoadWith(const std::string& text, bool packed = false) {
        PackWriter pack;
        pack.Add("data\\propfile.txt", Bytes(text), packed);
        pack.Add("data\\zzz.txt", Bytes("9 9 9 9 9 9 9 9 9 9 9 9 9 9\n")); // data after the entry
        UsePack(pack);
        return LoadPropFile();
    }
    static std::string Lines(const std::string& line, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += line + "\n";
        return s;
    }
};

TEST_F(NumberTableTest, ReadsSeventeenLinesOfTwelveNumbers) {
    const std::string numbers = "1 2 3 4 5 6 7 8 9 10 11 12";
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"blanks", numbers},
        {"commas and a trailing word", "1,2,3,4,5,6,7,8,9,10,11,12 armour"},
        {"minus signs separate", "-1 -2 3 4 5 6 7 8 9 10 11 12"},
        {"tabs and letters", "1\t2x3y4 5 6 7 8 9 10 11 12\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadWith(Lines(c.line, 17)), 1);
        for (int r = 0; r < kPropRows; ++r) EXPECT_EQ(GetPropValue(r, 0), 1.0f);
        for (int col = 0; col < kPropColumns; ++col) EXPECT_EQ(GetPropValue(0, col), 1.0f);
        for (int col = 1; col < kPropColumns; ++col)
            EXPECT_EQ(GetPropValue(17, col), static_cast<float>(col));
    }
    ASSERT_EQ(LoadWith(Lines("2.5 1.2.3 . 4 5 6 7 8 9 10 11 12", 17)), 1);
    EXPECT_EQ(GetPropValue(1, 1), 2.5f);
    EXPECT_EQ(GetPropValue(1, 2), 1.2f);
    EXPECT_EQ(GetPropValue(1, 3), 0.0f);
}

TEST_F(NumberTableTest, BadFilesFailWithTheirReport) {
    const std::string twelve = "1 2 3 4 5 6 7 8 9 10 11 12";
    struct Case {
        const char* what;
        std::string text;
        std::string report;
    };
    const Case cases[] = {
        {"eleven numbers", Lines(twelve, 3) + "1 2 3 4 5 6 7 8 9 10 11\n" + Lines(twelve, 13),
         "Not enough numbers in propfile.txt line 5\n"},
        {"thirteen numbers", Lines(twelve, 16) + twelve + " 13\n",
         "Too many numbers in propfile.txt line 18\n"},
        {"a point after the twelfth", twelve + " .\n" + Lines(twelve, 16),
         "Too many numbers in propfile.txt line 2\n"},
        {"sixteen lines", Lines(twelve, 16), "Not enough numbers in propfile.txt line 18\n"},
        {"a run of 500 digits", std::string(500, '7') + " 2 3\n" + Lines(twelve, 16),
         "Not enough numbers in propfile.txt line 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLastReport.clear();
        EXPECT_EQ(LoadWith(c.text), 0);
        EXPECT_EQ(gLastReport, c.report);
    }
    // A packed entry cannot be streamed, and there is no loose-file fallback.
    EXPECT_EQ(LoadWith(Lines(twelve, 17), true), 0);
    WriteFile("data/propfile.txt", Bytes(Lines(twelve, 17)));
    OpenResourcePackAt(nullptr);
    EXPECT_EQ(LoadPropFile(), 0);
}
