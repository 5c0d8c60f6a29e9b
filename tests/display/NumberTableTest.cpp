#include "frame/NumberTable.h"
#include <cfloat>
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
    // A packed entry cannot be streamed, and a pack's table is the pack's alone: a loose copy beside it
    // is not read. Without a pack the loose file is the table.
    WriteFile("data/propfile.txt", Bytes(Lines(twelve, 17)));
    EXPECT_EQ(LoadWith(Lines(twelve, 17), true), 0);
    OpenResourcePackAt(nullptr);
    EXPECT_EQ(LoadPropFile(), 1);
}

// The damage code reads the table whatever the load answered: a failed load keeps every number read
// before the failure, and every factor it did not reach is 1.0 (damage unchanged), never a stale row
// of an earlier table.
TEST_F(NumberTableTest, AFailedLoadKeepsTheNumbersReadBeforeItsFailure) {
    const std::string twelve = "2 2 2 2 2 2 2 2 2 2 2 2";
    struct Case {
        const char* what;
        std::string text;
        int32_t rowsRead;    // rows 1 to this hold the file's twos
        int32_t partColumns; // the failing row's columns 1 to this hold 1, 2, 3 ...
    };
    const Case cases[] = {
        {"an empty entry, which the pack does not keep", "", 0, 0},
        {"a short line after good ones", Lines(twelve, 9) + "1 2 3\n" + Lines(twelve, 7), 9, 3},
        {"too many numbers in the last line", Lines(twelve, 16) + twelve + " 5\n", 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadWith(Lines("3 3 3 3 3 3 3 3 3 3 3 3", 17)), 1); // none of this may stay
        EXPECT_EQ(LoadWith(c.text), 0);
        ASSERT_NE(gPropTable, nullptr);
        for (int r = 0; r < kPropRows; ++r)
            for (int col = 0; col < kPropColumns; ++col) {
                float expected = 1.0f;
                if (r >= 1 && r <= c.rowsRead && col >= 1) expected = 2.0f;
                if (r == c.rowsRead + 1 && col >= 1 && col <= c.partColumns)
                    expected = static_cast<float>(col);
                ASSERT_EQ(gPropTable[r * kPropColumns + col], expected) << r << "," << col;
            }
    }
}

// Every number that fits a float is kept as written, however large (tables hold values past a
// thousand); only a number past the largest float is held there, so every factor stays finite. The
// damage code holds a factor times a damage value at the int range itself.
TEST_F(NumberTableTest, NumbersAreKeptAsWrittenAndOnlyThosePastAFloatAreHeld) {
    const std::string rest = " 4 5 6 7 8 9 10 11 12\n";
    const std::string largest = "340282346638528859811704183484516925440"; // the largest float
    const std::string text = "999.5 1000 1000.5" + rest + "2500 65536 123456.75" + rest +
                             "16777216 4294967296 1" + std::string(38, '0') + rest + largest + " 1" +
                             std::string(40, '0') + " " + std::string(400, '9') + rest +
                             Lines("1 2 3 4 5 6 7 8 9 10 11 12", 13);
    ASSERT_EQ(LoadWith(text), 1);
    const struct {
        int row, column;
        float value;
    } cases[] = {
        {1, 1, 999.5f},     {1, 2, 1000.0f},     {1, 3, 1000.5f},       {2, 1, 2500.0f}, {2, 2, 65536.0f},
        {2, 3, 123456.75f}, {3, 1, 16777216.0f}, {3, 2, 4294967296.0f}, {3, 3, 1e38f},   {4, 1, FLT_MAX},
        {4, 2, FLT_MAX},    {4, 3, FLT_MAX},     {4, 4, 4.0f},          {17, 1, 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPropValue(c.row, c.column), c.value) << c.row << "," << c.column;
    for (int r = 0; r < kPropRows; ++r)
        for (int c = 0; c < kPropColumns; ++c)
            EXPECT_TRUE(std::isfinite(GetPropValue(r, c))) << r << "," << c;
}
