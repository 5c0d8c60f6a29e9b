/*
 * Writes small resource packs into a temporary folder, opens them and checks lookup, whole-entry
 * reads and streaming. A pack starts with an entry count and then one record per entry: name
 * length, name, unpacked size, packed size and offset, with each number 32 bits wide. PackWriter
 * builds the regular packs, while tests for special or damaged data lay out the bytes by hand or
 * patch a finished image. The open pack is global state, so opening another changes what later
 * lookups see.
 */
#include <cstring>

#include "TestSupport.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

using PackTest = InTempFolder;

TEST_F(PackTest, LookupIgnoresCaseAndTheLaterDuplicateWins) {
    PackWriter pack;
    pack.Add("media\\dibs\\intros\\loading.bmp", Bytes("first"));
    pack.Add("Media\\Dibs\\Intros\\LOADING.bmp", Bytes("second"));
    pack.Add("data\\propfile.txt", Bytes("numbers"));
    pack.Add("toplevel.txt", Bytes("never found"));
    UsePack(pack);

    uint32_t size = 0;
    // With a null third argument the reader supplies the buffer and the caller frees it with
    // GameFree. The string is built from the returned size, so nothing here relies on a
    // terminating zero.
    char* data = static_cast<char*>(ReadPackEntry("MEDIA\\DIBS\\INTROS\\LOADING.BMP", &size, nullptr));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), "second");
    GameFree(data);

    EXPECT_NE(FindPackEntry("data\\propfile.txt"), nullptr);
    // A name with no folder is not found even though the pack holds it. The paths below each miss
    // by one part: no file name, no extension, the wrong folder, a folder level left out.
    EXPECT_EQ(FindPackEntry("toplevel.txt"), nullptr);
    EXPECT_EQ(FindPackEntry("data\\"), nullptr);
    EXPECT_EQ(FindPackEntry("data\\propfile"), nullptr);
    EXPECT_EQ(FindPackEntry("media\\propfile.txt"), nullptr);
    EXPECT_EQ(FindPackEntry("media\\dibs\\loading.bmp"), nullptr);
}

TEST_F(PackTest, RunLengthPairsExpandToTheUnpackedSize) {
    // 04 41 00 42 01 43: four A, no B, one C.
    std::vector<uint8_t> pack;
    PackWriter::Put32(pack, 1);
    const std::string name = "data\\x.bin";
    PackWriter::Put32(pack, static_cast<uint32_t>(name.size()));
    pack.insert(pack.end(), name.begin(), name.end());
    PackWriter::Put32(pack, 5);
    PackWriter::Put32(pack, 6);
    // The offset points just past this field, where 12 bytes lie before the packed data. The
    // reader has to skip them, or its six packed bytes would be zeros and expand to nothing.
    PackWriter::Put32(pack, static_cast<uint32_t>(pack.size() + 4));
    pack.insert(pack.end(), 12, 0);
    for (uint8_t b : {0x04, 0x41, 0x00, 0x42, 0x01, 0x43}) pack.push_back(b);
    WriteFile("halvoren.cln", pack);
    OpenResourcePackAt("halvoren.cln");

    uint32_t size = 0;
    char* data = static_cast<char*>(ReadPackEntry("data\\x.bin", &size, nullptr));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), "AAAAC");
    GameFree(data);

    // The writer's own packing round-trips through the reader, runs longer than a count included.
    PackWriter writer;
    // Three nines, a one and 696 nines: a count is one byte, so the long run needs at least three
    // pairs, such as 255 + 255 + 186.
    std::vector<uint8_t> runs(700, 9);
    runs[3] = 1;
    writer.Add("data\\runs.bin", runs, true);
    UsePack(writer);
    std::vector<uint8_t> back(700);
    // Given a buffer, the reader fills it, so there is nothing to free afterwards.
    ASSERT_NE(ReadPackEntry("data\\runs.bin", &size, back.data()), nullptr);
    EXPECT_EQ(back, runs);
}

TEST_F(PackTest, StreamKeepsItsPlaceAcrossWholeEntryReadsAndStopsAtItsEnd) {
    PackWriter pack;
    pack.Add("data\\propfile.txt", Bytes("line one\nline two\n"));
    pack.Add("data\\other.bin", Bytes("OTHER"));
    pack.Add("data\\after.txt", Bytes("trailing entry data"));
    UsePack(pack);

    uint32_t size = 0;
    FILE* stream = OpenPackEntryStream("data\\propfile.txt", &size);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(size, 18u);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "line one\n");
    // Reading another entry between two fgets calls must not move the stream's position, or the
    // second line would be lost.
    char* other = static_cast<char*>(ReadPackEntry("data\\other.bin", nullptr, nullptr));
    ASSERT_NE(other, nullptr);
    GameFree(other);
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "line two\n");
    // The next entry's bytes are not part of this stream.
    EXPECT_EQ(std::fgets(line, sizeof line, stream), nullptr);
    ClosePackEntryStream(stream);
    EXPECT_EQ(gPackStreamIdle, 1);
}

// A record named like a folder ("data\\") has an empty file name: it is no entry, and the folder's
// own path never finds anything, whatever the directory holds.
TEST_F(PackTest, APathEndingInAFolderIsNeverAnEntry) {
    PackWriter pack;
    pack.Add("data\\", Bytes("folder record"));
    pack.Add("data\\sub\\", Bytes("deeper folder record"));
    pack.Add("data\\sub\\x.txt", Bytes("x"));
    pack.Add("media\\", Bytes("a folder of its own"));
    UsePack(pack);
    for (const char* path : {"data\\", "DATA\\", "data\\sub\\", "media\\"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FindPackEntry(path), nullptr);
        EXPECT_EQ(ReadPackEntry(path, nullptr, nullptr), nullptr);
        EXPECT_EQ(OpenPackEntryStream(path, nullptr), nullptr);
    }
    EXPECT_NE(FindPackEntry("data\\sub\\x.txt"), nullptr);
}

// A missing pack is no failure: every read answers from the loose file of that path, as the game's
// folders hold every file loose too; so does a pack whose directory does not read. A file missing
// both ways is not found.
TEST_F(PackTest, WithoutAPackTheLooseFilesAnswer) {
    WriteFile("empty.cln", {});
    for (const char* pack : {"missing.cln", "empty.cln"}) {
        SCOPED_TRACE(pack);
        // The first pass leaves a loose file behind, which would answer the reads that have to
        // fail in the second.
        std::filesystem::remove_all("data");
        OpenResourcePackAt(pack);
        EXPECT_EQ(gPackFile, nullptr);
        EXPECT_EQ(FindPackEntry("data\\propfile.txt"), nullptr);
        EXPECT_EQ(ReadPackEntry("data\\propfile.txt", nullptr, nullptr), nullptr);
        EXPECT_EQ(OpenPackEntryStream("data\\propfile.txt", nullptr), nullptr);
        ClosePackEntryStream(nullptr);
        WriteFile("data/propfile.txt", Bytes("1 2 3\n"));
        uint32_t size = 0;
        // The loose file is found although case and slashes differ from the path it was written
        // under.
        auto* data = static_cast<char*>(ReadPackEntry("DATA\\PropFile.txt", &size, nullptr));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, size), "1 2 3\n");
        GameFree(data);
        FILE* stream = OpenPackEntryStream("data\\propfile.txt", &size);
        ASSERT_NE(stream, nullptr);
        char line[16] = {};
        EXPECT_STREQ(std::fgets(line, sizeof line, stream), "1 2 3\n");
        ClosePackEntryStream(stream);
        FreeResourcePack();
    }
}

// Damaged directories: each keeps what is sound and never reads outside the file.
TEST_F(PackTest, LyingDirectoriesAreRefused) {
    PackWriter good;
    good.Add("data\\a.txt", Bytes("alpha"));
    good.Add("data\\b.txt", Bytes("bravo"));
    const std::vector<uint8_t> base = good.Build();
    // The first record ends here: 4 bytes of entry count, 16 bytes of number fields and the 10
    // characters of the name, so b's record starts at byte 30.
    const size_t secondRecord = 4 + 16 + 10;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool aFound, bFound;
    };
    // Each case overwrites one 32-bit field at a byte offset from the start of the file. A zero
    // unpacked size drops only a, and b is still read. A zero name length leaves b's ten name
    // bytes in place, where the size fields are then expected, so b is lost.
    const Case cases[] = {
        {"entry count of a billion", 0, 1000000000u, true, true},
        {"name length 2^31", secondRecord, 0x80000000u, true, false},
        {"name length zero", secondRecord, 0, true, false},
        {"unpacked size zero skips the record", 4 + 4 + 10, 0, false, true},
        {"offset past the end", secondRecord + 4 + 10 + 8, 0x7FFFFFF0u, true, false},
        {"unpacked size 2^32 - 1", secondRecord + 4 + 10, 0xFFFFFFFFu, true, false},
        {"packed size past the end", secondRecord + 4 + 10 + 4, 1000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = base;
        // The value is stored lowest byte first: 0x80000000 becomes 00 00 00 80.
        for (int i = 0; i < 4; ++i) bytes[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        WriteFile("halvoren.cln", bytes);
        OpenResourcePackAt("halvoren.cln");
        EXPECT_EQ(FindPackEntry("data\\a.txt") != nullptr, c.aFound);
        EXPECT_EQ(FindPackEntry("data\\b.txt") != nullptr, c.bFound);
    }
    // Cut anywhere, the pack still opens and serves only whole entries.
    for (size_t cut = 0; cut < base.size(); ++cut) {
        WriteFile("halvoren.cln", std::vector<uint8_t>(base.begin(), base.begin() + cut));
        OpenResourcePackAt("halvoren.cln");
        uint32_t size = 0;
        char* a = static_cast<char*>(ReadPackEntry("data\\a.txt", &size, nullptr));
        // Null is an accepted answer for a cut pack, but data that does come back has to be all
        // five letters. GameFree below is called in both cases.
        if (a) {
            EXPECT_EQ(std::string(a, size), "alpha");
        }
        GameFree(a);
    }
}

// A record with no name, or a name longer than any path the game asks for, names nothing: it is
// passed over and the directory is read on.
TEST_F(PackTest, RecordsThatNameNothingArePassedOverAndTheRestRead) {
    for (const std::string& nothing : {std::string(), "data\\" + std::string(300, 'x')}) {
        SCOPED_TRACE(nothing.size());
        PackWriter pack;
        pack.Add("data\\a.txt", Bytes("alpha"));
        // This record sits between the two good ones, so finding b shows that the reader stepped
        // over the name by its length, 0 or 305 characters, and stayed aligned.
        pack.Add(nothing, Bytes("nothing"));
        pack.Add("data\\b.txt", Bytes("bravo"));
        UsePack(pack);
        uint32_t size = 0;
        char* b = static_cast<char*>(ReadPackEntry("data\\b.txt", &size, nullptr));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::string(b, size), "bravo");
        GameFree(b);
        EXPECT_NE(FindPackEntry("data\\a.txt"), nullptr);
    }
}

TEST_F(PackTest, PairsThatStopShortAreRefused) {
    std::vector<uint8_t> pack;
    PackWriter::Put32(pack, 1);
    const std::string name = "data\\x.bin";
    PackWriter::Put32(pack, static_cast<uint32_t>(name.size()));
    pack.insert(pack.end(), name.begin(), name.end());
    PackWriter::Put32(pack, 10); // claims ten bytes
    PackWriter::Put32(pack, 3);  // one pair and an odd byte
    PackWriter::Put32(pack, static_cast<uint32_t>(pack.size() + 4));
    pack.insert(pack.end(), 12, 0);
    // 02 41 gives two A and 07 has no byte to repeat, so only two of the ten bytes can be made.
    // The read answers null rather than a short result.
    for (uint8_t b : {0x02, 0x41, 0x07}) pack.push_back(b);
    WriteFile("halvoren.cln", pack);
    OpenResourcePackAt("halvoren.cln");
    EXPECT_EQ(ReadPackEntry("data\\x.bin", nullptr, nullptr), nullptr);
}

TEST_F(PackTest, TheGameOpensThePackInItsFolderWhateverItsCase) {
    PackWriter pack;
    pack.Add("data\\propfile.txt", Bytes("1"));
    ASSERT_TRUE(pack.Write("Halvoren.CLN"));
    // No path is passed, so the opener has to match Halvoren.CLN by itself, whatever the case of
    // the name it looks for.
    OpenResourcePack();
    EXPECT_NE(FindPackEntry("data\\propfile.txt"), nullptr);
}
