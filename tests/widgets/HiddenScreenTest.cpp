/*
 * Checks the hidden screen from its pack reader up to the running show. The first tests build
 * packs in memory with MakePack, read entries back and hand them to the picture and palette
 * readers; damaged copies of a good pack must be refused. The date gate, the registry gate and the
 * list of lines are tested by direct calls. The last tests write a pack to the working directory
 * and run the whole screen on scripted input and the fixture's clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "frame/HiddenScreen.h"
#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"

namespace {

// One pack member before storage: data holds the unpacked bytes, and packed tells MakePack to
// run-length them.
struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    bool packed;
};

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A pack as the format lays it out: the directory, then each entry's 12-byte header and data.
std::vector<uint8_t> MakePack(const std::vector<Entry>& entries) {
    // Entry offsets count from the start of the pack, so the directory's full size must be known
    // before the first one is written. It is 4 bytes for the count, then 16 for four 32-bit fields
    // plus the name for each entry: a lone "a.bmp" gives 4 + 16 + 5 = 25.
    size_t directory = 4;
    for (const Entry& e : entries) directory += 16 + e.name.size();
    std::vector<uint8_t> blocks, dir;
    Put32(dir, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        std::vector<uint8_t> stored = e.packed ? PackWriter::RunLength(e.data) : e.data;
        Put32(dir, static_cast<uint32_t>(e.name.size()));
        dir.insert(dir.end(), e.name.begin(), e.name.end());
        Put32(dir, static_cast<uint32_t>(e.data.size()));
        // A packed size of zero marks an entry stored as it is.
        Put32(dir, e.packed ? static_cast<uint32_t>(stored.size()) : 0);
        // The offset points at the entry's 12-byte header, not at its data, so it has to be taken
        // before the header is appended to blocks.
        Put32(dir, static_cast<uint32_t>(directory + blocks.size()));
        blocks.insert(blocks.end(), 12, 0);
        blocks.insert(blocks.end(), stored.begin(), stored.end());
    }
    dir.insert(dir.end(), blocks.begin(), blocks.end());
    return dir;
}

} // namespace

TEST(HiddenScreen, ReadsStoredAndPackedEntriesAndTheBitmapsInThem) {
    const auto picture = PatternBmp(5, 3, [](int32_t x, int32_t y) { return 10 * y + x; });
    const auto pack =
        MakePack({{HiddenPaletteEntry(), SolidBmp(2, 2, 1), false}, {HiddenPictureEntry(), picture, true}});
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadHiddenEntry(pack.data(), pack.size(), HiddenPictureEntry().c_str(), out));
    EXPECT_EQ(out, picture);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadHiddenPicture(out, &w, &h, pixels));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(pixels[0], 0); // top row first
    // A width of 5 is no multiple of four, so the bitmap's rows carry padding. Row 2, column 4 is
    // found at 2 * 5 + 4, with its value 10 * 2 + 4, only if that padding has been dropped.
    EXPECT_EQ(pixels[2 * 5 + 4], 24);

    ASSERT_TRUE(ReadHiddenEntry(pack.data(), pack.size(), HiddenPaletteEntry().c_str(), out));
    plat::PaletteEntry palette[256];
    ASSERT_TRUE(ReadHiddenPalette(out, palette));
    EXPECT_EQ(palette[0].red, 0); // PatternBmp's colour table is empty; SolidBmp's too
    EXPECT_FALSE(ReadHiddenEntry(pack.data(), pack.size(), "media\\hidden\\absent.bmp", out));
}

TEST(HiddenScreen, EveryCountLengthSizeAndOffsetIsChecked) {
    // Forty equal bytes pack into the single pair (40, 7), so the pack is 25 bytes of directory,
    // 12 of header and 2 of data.
    const auto good = MakePack({{"a.bmp", std::vector<uint8_t>(40, 7), true}});
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Directory: count at 0, name length at 4, name at 8, size at 13, packed at 17, offset at 21.
    const std::vector<Case> cases = {
        {"entry count beyond the file", 0, 0x10000000},   {"name length beyond the file", 4, 0x7FFFFFFF},
        {"unpacked size beyond the cap", 13, 0x7FFFFFFF}, {"unpacked size more than the runs give", 13, 41},
        {"packed size beyond the file", 17, 0x1000},      {"a lone count byte and no pair", 17, 1},
        {"offset beyond the file", 21, 0xFFFFFFF0},       {"offset zero", 21, 0},
    };
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadHiddenEntry(good.data(), good.size(), "a.bmp", out));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        // Written in the machine's own byte order, which agrees with Put32 on a little-endian
        // machine.
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EXPECT_FALSE(ReadHiddenEntry(bad.data(), bad.size(), "a.bmp", out));
        // A refused read also empties the buffer: on the first case it still held the 40 bytes of
        // the good read.
        EXPECT_TRUE(out.empty());
    }
    // The entry's data ends the pack, so each shorter length, from zero up, cuts something the
    // entry needs.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(ReadHiddenEntry(good.data(), cut, "a.bmp", out)) << cut;

    int32_t w, h;
    std::vector<uint8_t> pixels;
    auto picture = PatternBmp(4, 4, [](int32_t, int32_t) { return 1; });
    picture.resize(picture.size() - 1); // the last row is short
    EXPECT_FALSE(ReadHiddenPicture(picture, &w, &h, pixels));
    plat::PaletteEntry palette[256];
    // A bitmap's headers and 256 colours take 14 + 40 + 1024 = 1078 bytes, more than is given
    // here.
    EXPECT_FALSE(ReadHiddenPalette(std::vector<uint8_t>(1000, 'B'), palette));
}

// The pack is in the resource pack's format, and its pairs expand as that format's reader expands
// them: runs past the entry's size are cut there, and a trailing odd byte is no pair.
TEST(HiddenScreen, PackedEntriesExpandAsThePacksOwnReaderExpandsThem) {
    const auto good = MakePack({{"a.bmp", std::vector<uint8_t>(40, 7), true}});
    constexpr size_t kUnpackedAt = 13, kPackedAt = 17;
    std::vector<uint8_t> out;

    auto shorter = good;
    // One less than the runs give is cut to size, while 41, one more than they give, is refused in
    // the test above.
    const uint32_t fewer = 39;
    std::memcpy(shorter.data() + kUnpackedAt, &fewer, 4);
    ASSERT_TRUE(ReadHiddenEntry(shorter.data(), shorter.size(), "a.bmp", out));
    EXPECT_EQ(out, std::vector<uint8_t>(39, 7));

    auto trailing = good;
    // The byte must really be there, or a packed size of 3 would reach past the end of the pack.
    // The entry is the last one, so the appended byte directly follows its pair.
    trailing.push_back(0x99);
    const uint32_t odd = 3; // the pair (40, 7) and one byte more
    std::memcpy(trailing.data() + kPackedAt, &odd, 4);
    ASSERT_TRUE(ReadHiddenEntry(trailing.data(), trailing.size(), "a.bmp", out));
    EXPECT_EQ(out, std::vector<uint8_t>(40, 7));
}

TEST(HiddenScreen, DateGateJudgesFieldByField) {
    // std::tm counts months from 0 and years from 1900, hence the two subtractions.
    auto day = [](int d, int m, int y) {
        std::tm t{};
        t.tm_mday = d;
        t.tm_mon = m - 1;
        t.tm_year = y - 1900;
        return t;
    };
    const std::tm later = day(1, 1, 2026);
    EXPECT_TRUE(HiddenDateTooEarly(day(1, 3, 1996), later));
    EXPECT_FALSE(HiddenDateTooEarly(day(25, 3, 1996), later)); // its day is above 22
    EXPECT_TRUE(HiddenDateTooEarly(day(25, 3, 1996), day(14, 9, 1996)));
    // 15 January lies before 14 September of the same year, yet the answer is the opposite of the
    // line above. Comparing whole dates would not give this result.
    EXPECT_FALSE(HiddenDateTooEarly(day(25, 3, 1996), day(15, 1, 1996)));
}

TEST(HiddenScreen, RegistryTextInAnyCaseShutsTheGate) {
    // The registry is shared by the whole process. It is cleared here and between the seeds so
    // that each result comes from one entry alone.
    plat::Registry().Clear();
    EXPECT_EQ(HiddenScreenTest(), 0);
    plat::Registry().Seed("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "RegisteredOwner",
                          "The CRACKTEAM");
    EXPECT_EQ(HiddenScreenTest(), 1);
    plat::Registry().Clear();
    plat::Registry().Seed("HKLM\\Software\\Halvoren\\Review", "Copy", "");
    EXPECT_EQ(HiddenScreenTest(), 1);
    plat::Registry().Clear();
    // Only the key's name can match here, as the value's name and data are "x" and "1".
    plat::Registry().Seed("HKCU\\Software\\Pirate Copy Tools", "x", "1");
    EXPECT_EQ(HiddenScreenTest(), 1);
    plat::Registry().Clear();
    plat::Registry().Seed("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "tool",
                          "c:\\crackteam\\x.exe");
    EXPECT_EQ(HiddenScreenTest(), 1);
    plat::Registry().Clear();
}

TEST(HiddenScreen, TheListAlternatesItsTwoKindsOfLine) {
    ASSERT_GT(HiddenLineCount(), 10u);
    bool first = false;
    EXPECT_EQ(HiddenLine(0, &first), "HALVOREN");
    EXPECT_TRUE(first);
    EXPECT_EQ(HiddenLine(1, &first), "a game of tanks and terrain");
    EXPECT_FALSE(first);
    // The index just past the last line gives an empty string.
    EXPECT_EQ(HiddenLine(HiddenLineCount(), &first), "");
    EXPECT_NE(HiddenPackName().find(".hsc"), std::string::npos);
}

class HiddenScreenShow : public WidgetFixture {
protected:
    void WritePack() {
        const auto pack =
            MakePack({{HiddenPaletteEntry(), SolidBmp(2, 2, 1), false},
                      {HiddenPictureEntry(),
                       PatternBmp(640, 480, [](int32_t x, int32_t) { return x < 320 ? 5 : 6; }), true}});
        FILE* f = std::fopen("hidden.hsc", "wb");
        // A fatal assertion leaves only WritePack, not the test that called it.
        ASSERT_NE(f, nullptr);
        std::fwrite(pack.data(), 1, pack.size(), f);
        std::fclose(f);
    }
};

TEST_F(HiddenScreenShow, ShowsThePictureUntilTheHeldButtonIsLetGo) {
    WritePack();
    // Both events are queued before the call because RunHiddenScreen returns only when the show is
    // over. The release at 300 ends it, well within the 1000 ms allowed below.
    h->MouseAt(100, plat::WM_LBUTTONDOWN, 10, 10, plat::MK_LBUTTON);
    h->MouseAt(300, plat::WM_LBUTTONUP, 10, 10);
    const uint32_t start = plat::NowMs();
    EXPECT_EQ(RunHiddenScreen("hidden.hsc"), 1);
    EXPECT_LT(plat::NowMs() - start, 1000u);
    EXPECT_EQ(Pixel(10, 10), 5);
    EXPECT_EQ(Pixel(600, 10), 6);
    EXPECT_EQ(gFullRedraw, 1);
    EXPECT_EQ(gPrimarySurface->GetPalette(), gDisplayPalette); // the game's colours come back
}

TEST_F(HiddenScreenShow, EndsByItselfOnceTheListHasPassed) {
    WritePack();
    // No input is queued, so only passing time can end the show, and the clock has to advance
    // while the queue is idle.
    h->m_idleStepMs = 31; // one step of the scroll per look at the queue
    EXPECT_EQ(RunHiddenScreen("hidden.hsc"), 1);
    EXPECT_EQ(RunHiddenScreen("absent.hsc"), 0);
}
