/*
 * Checks the byte layout of SaveStream, its round trips and its failure rules. Values are written
 * to a temporary file as a four-byte tag followed by their data; Bytes collects the result and
 * Reading opens a stream over a copy, possibly altered. Errors are not thrown but kept in
 * m_failed, which stays set and stops later operations. Files belong to the fixture, and a stream
 * only borrows its pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/SaveStream.h"

namespace {

class SaveStreamTest : public ::testing::Test {
protected:
    void SetUp() override { m_file = std::tmpfile(); }
    void TearDown() override { std::fclose(m_file); }
    // The size is the current file position, so call this straight after writing, while the
    // position is still at the end.
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> out(static_cast<size_t>(std::ftell(m_file)));
        std::rewind(m_file);
        EXPECT_EQ(std::fread(out.data(), 1, out.size(), m_file), out.size());
        return out;
    }
    // A stream reading the given bytes from the start.
    SaveStream Reading(const std::vector<uint8_t>& bytes) {
        // The file must outlive the returned stream, so it is kept in m_others and closed by the
        // fixture's destructor, which runs after the test body's own streams are gone.
        std::FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        m_others.push_back(f);
        SaveStream s;
        s.m_file = f;
        return s;
    }
    ~SaveStreamTest() override {
        for (std::FILE* f : m_others) std::fclose(f);
    }
    std::FILE* m_file = nullptr;
    std::vector<std::FILE*> m_others;
};

} // namespace

TEST_F(SaveStreamTest, ValuesAreTaggedLittleEndianAndArraysCarryNoCount) {
    SaveStream out;
    out.m_file = m_file;
    out.WriteInt(5);
    const int16_t none[1] = {};
    out.WriteShortArray(none, 0);
    // Tag 0xFEDCBA92 is stored low byte first as 92 BA DC FE, followed by the 5 in four bytes. The
    // empty array leaves just its tag, with no sign of its length, so a reader must already know
    // the count.
    const std::vector<uint8_t> expected = {0x92, 0xBA, 0xDC, 0xFE, 5, 0, 0, 0, 0x9F, 0xBA, 0xDC, 0xFE};
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(out.m_tag, 0xFEDCBA9Fu);
}

// Every operation reads back what its writer wrote, in one chain, with a raw block between values.
TEST_F(SaveStreamTest, EveryKindRoundTrips) {
    SaveStream out;
    out.m_file = m_file;
    const char name[5] = "abcd";
    const uint8_t flags[3] = {0, 128, 255};
    const int16_t shorts[2] = {-2, 32767};
    const int32_t ints[2] = {-7, 1 << 30};
    // The remaining elements are zero. Negative zero equals zero in a comparison, hence the
    // signbit and memcmp checks after reading.
    const float floats[600] = {1.5f, -0.0f, INFINITY};
    out.WriteChar('x').WriteUChar(200).WriteShort(-300).WriteInt(-5).WriteUInt(0xFFFFFFF0u).WriteLong(123456);
    out.WriteFloat(0.1f).WriteDouble(-2.5e300);
    std::fputs("RAW!", m_file); // another routine's untagged block
    out.WriteCharArray(name, 5);
    out.WriteUCharArray(flags, 3);
    out.WriteShortArray(shorts, 2);
    out.WriteIntArray(ints, 2);
    out.WriteLongArray(ints, 2);
    out.WriteFloatArray(floats, 600); // longer than one chunk
    EXPECT_EQ(out.m_failed, 0);

    SaveStream in = Reading(Bytes());
    char c = 0;
    uint8_t uc = 0;
    int16_t s = 0;
    int32_t i = 0, l = 0;
    uint32_t ui = 0;
    float f = 0;
    double d = 0;
    in.ReadChar(c).ReadUChar(uc).ReadShort(s).ReadInt(i).ReadUInt(ui).ReadLong(l).ReadFloat(f).ReadDouble(d);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(ui, 0xFFFFFFF0u);
    EXPECT_EQ(l, 123456);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, -2.5e300);
    char raw[4];
    // The stream shares its file position with direct reads. These four bytes must be consumed
    // here, or the next read would find text where it expects a tag.
    ASSERT_EQ(std::fread(raw, 1, 4, in.m_file), 4u);
    char name2[5] = {};
    uint8_t flags2[3] = {};
    int16_t shorts2[2] = {};
    int32_t ints2[2] = {}, longs2[2] = {};
    // Prefilled with 9 so that an element the read skipped cannot pass for one of the expected
    // zeros.
    std::vector<float> floats2(600, 9.0f);
    in.ReadCharArray(name2, 5);
    in.ReadUCharArray(flags2, 3);
    in.ReadShortArray(shorts2, 2);
    in.ReadIntArray(ints2, 2);
    in.ReadLongArray(longs2, 2);
    in.ReadFloatArray(floats2.data(), 600);
    EXPECT_EQ(in.m_failed, 0);
    EXPECT_STREQ(name2, "abcd");
    EXPECT_EQ(flags2[2], 255);
    EXPECT_EQ(shorts2[1], 32767);
    EXPECT_EQ(ints2[1], 1 << 30);
    EXPECT_EQ(longs2[0], -7);
    EXPECT_TRUE(std::signbit(floats2[1]));
    EXPECT_TRUE(std::isinf(floats2[2]));
    EXPECT_EQ(std::memcmp(floats2.data(), floats, sizeof floats), 0);
}

// A tag of the same kind and width reads (a long where an int was written); a tag of another kind
// or width, a word that is no tag, or a file ending inside a value fails, and the failure stays.
TEST_F(SaveStreamTest, ReadsCheckTheTagsKindAndTheirBytes) {
    SaveStream out;
    out.m_file = m_file;
    // Each value takes eight bytes, four of tag and four of data, so the long lies at 0, the float
    // at 8 and the int at 16.
    out.WriteLong(42).WriteFloat(1.0f).WriteInt(3);
    const std::vector<uint8_t> bytes = Bytes();

    SaveStream same = Reading(bytes);
    int32_t i = 0;
    same.ReadInt(i);
    EXPECT_EQ(same.m_failed, 0);
    EXPECT_EQ(i, 42);
    same.ReadInt(i); // a float was written here
    EXPECT_EQ(same.m_failed, 1);
    const long at = std::ftell(same.m_file);
    i = -1;
    same.ReadInt(i);
    EXPECT_EQ(i, -1) << "a failed stream leaves destinations alone";
    EXPECT_EQ(std::ftell(same.m_file), at) << "and reads nothing more";

    // A zero in keep or tagAt0 leaves that part of the file alone, so 0xFFFF has to stand for
    // cutting it to nothing. Keeping 6 bytes leaves the whole tag and half of the value; keeping 2
    // leaves half a tag.
    struct Case {
        const char* what;
        size_t keep;
        uint32_t tagAt0;
    } cases[] = {{"short for int", 0, 0xFEDCBA97},   {"no tag", 0, 0x12345678},
                 {"double for long", 0, 0xFEDCBA96}, {"end inside the value", 6, 0},
                 {"end inside the tag", 2, 0},       {"empty", 0xFFFF, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        if (c.tagAt0) std::memcpy(b.data(), &c.tagAt0, 4);
        if (c.keep) b.resize(c.keep == 0xFFFF ? 0 : c.keep);
        SaveStream in = Reading(b);
        int32_t v = 77;
        in.ReadLong(v);
        EXPECT_EQ(in.m_failed, 1) << c.what;
        // The destination is only checked when the tag was wrong; for files cut short, the test
        // makes no demand on it.
        if (c.keep == 0) {
            EXPECT_EQ(v, 77) << c.what;
        }
    }
    int32_t many[4];
    SaveStream negative = Reading(bytes);
    negative.ReadLongArray(many, -1);
    EXPECT_EQ(negative.m_failed, 1);
}

TEST_F(SaveStreamTest, WritesToNoFileOrANegativeCountFail) {
    SaveStream none;
    none.WriteInt(1);
    EXPECT_EQ(none.m_failed, 1);
    SaveStream out;
    out.m_file = m_file;
    const int32_t v[1] = {1};
    out.WriteIntArray(v, -3);
    EXPECT_EQ(out.m_failed, 1);
    out.WriteInt(1);
    // Position 0 shows that the refused array did not even write its tag, and that the WriteInt
    // after the failure wrote nothing.
    EXPECT_EQ(std::ftell(m_file), 0L);
}
