#include "frame/NumberTable.h"
#include <cmath>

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

// The damage code reads the table whatever the load answered: a failed load, at any point, leaves
// every factor defined (1.0, damage unchanged), never a stale or half-read row.
TEST_F(NumberTableTest, AFailedLoadLeavesEveryFactorNeutral) {
    const std::string twelve = "2 2 2 2 2 2 2 2 2 2 2 2";
    auto expectNeutral = [] {
        for (int r = 0; r < kPropRows; ++r)
            for (int c = 0; c < kPropColumns; ++c)
                ASSERT_EQ(gPropTable[r * kPropColumns + c], 1.0f) << r << "," << c;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"an empty entry, which the pack does not keep", ""},
        {"a bad line after good ones", Lines(twelve, 9) + "1 2 3\n" + Lines(twelve, 7)},
        {"too many numbers in the last line", Lines(twelve, 16) + twelve + " 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadWith(Lines(twelve, 17)), 1); // a good table first: nothing of it may stay
        EXPECT_EQ(GetPropValue(3, 3), 2.0f);
        EXPECT_EQ(LoadWith(c.text), 0);
        ASSERT_NE(gPropTable, nullptr);
        expectNeutral();
    }
    FreePropFile();
    OpenResourcePackAt(nullptr); // no pack at all
    EXPECT_EQ(LoadPropFile(), 0);
    ASSERT_NE(gPropTable, nullptr);
    expectNeutral();
}

// A number too large for a float is capped before it is stored, so every factor stays finite and
// a factor times a damage value can still be truncated to an int.
TEST_F(NumberTableTest, HugeNumbersAreCapped) {
    const std::string rest = " 2 3 4 5 6 7 8 9 10 11 12";
    const std::string text = Lines("1" + std::string(40, '0') + rest, 8) + // 1e40, past any float
                             Lines(std::string(400, '9') + rest, 8) +      // past any double
                             "999.5 1000 1000.5" + " 4 5 6 7 8 9 10 11 12\n";
    ASSERT_EQ(LoadWith(text), 1);
    for (int r = 0; r < kPropRows; ++r)
        for (int c = 0; c < kPropColumns; ++c) {
            const float v = GetPropValue(r, c);
            EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1000.0f) << r << "," << c << " " << v;
        }
    EXPECT_EQ(GetPropValue(1, 1), 1000.0f);
    EXPECT_EQ(GetPropValue(9, 1), 1000.0f);
    EXPECT_EQ(GetPropValue(17, 1), 999.5f);
    EXPECT_EQ(GetPropValue(17, 2), 1000.0f);
    EXPECT_EQ(GetPropValue(17, 3), 1000.0f);
    EXPECT_EQ(GetPropValue(17, 4), 4.0f);
}
