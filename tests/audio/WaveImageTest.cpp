/*
 * Builds small WAVE images in memory and checks which ones ParseWaveImage accepts and what it
 * reports of them. Fmt makes the body of a format chunk, C puts a header before a body by way of
 * Chunk and Put32, and Wave joins the chunks behind a RIFF header whose size it fills in last.
 * Optional arguments let a case falsify one field and leave the others consistent, so a refusal
 * points at that field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/WaveImage.h"

namespace {

// Appends the value low byte first, as RIFF stores numbers: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The claimed size goes into the header as given and need not match the body, which is how the
// oversized chunks are made.
void Chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, uint32_t claimed) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
    Put32(out, claimed);
    for (uint8_t b : body) out.push_back(b);
    // Chunks start on even offsets, so an odd body gets a zero byte that the size doesn't count: 3
    // bytes of body take 8 + 3 + 1 = 12 bytes.
    if (body.size() & 1) out.push_back(0);
}

// Describes 8-bit mono PCM. The byte rate repeats the sample rate whatever block is, and only the
// low byte of block is stored.
std::vector<uint8_t> Fmt(uint16_t rate = 11025, uint16_t block = 1, size_t size = 16, uint16_t extra = 0) {
    std::vector<uint8_t> f = {1,
                              0,
                              1,
                              0,
                              static_cast<uint8_t>(rate),
                              static_cast<uint8_t>(rate >> 8),
                              0,
                              0,
                              static_cast<uint8_t>(rate),
                              static_cast<uint8_t>(rate >> 8),
                              0,
                              0,
                              static_cast<uint8_t>(block),
                              0,
                              8,
                              0};
    if (size >= 18) {
        f.push_back(static_cast<uint8_t>(extra));
        f.push_back(static_cast<uint8_t>(extra >> 8));
    }
    // Cuts as well as pads: a size of 14 drops the two bytes that hold the bits per sample.
    f.resize(size, 0);
    return f;
}

std::vector<uint8_t> Wave(const std::vector<std::vector<uint8_t>>& chunks, int32_t riffSizeDelta = 0) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (auto& c : chunks)
        for (uint8_t b : c) out.push_back(b);
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8 + riffSizeDelta);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

// A negative claim stands for the body's true size. The parameter is 64 bits wide so that
// 0xFFFFFFFF stays a claim of its own and doesn't turn into -1.
std::vector<uint8_t> C(const char* id, const std::vector<uint8_t>& body, int64_t claimed = -1) {
    std::vector<uint8_t> out;
    Chunk(out, id, body, claimed < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimed));
    return out;
}

} // namespace

TEST(WaveImageTest, FindsFormatAndSamplesPastOtherChunksAndPadding) {
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5};
    // The 3-byte LIST body forces a padding byte, so the format chunk is found only if the parser
    // steps over it.
    auto image = Wave({C("LIST", {9, 9, 9}), C("fmt ", Fmt(8000, 1, 18)), C("data", samples), C("junk", {})});
    WaveImage wave;
    ASSERT_TRUE(ParseWaveImage(image.data(), static_cast<uint32_t>(image.size()), &wave));
    EXPECT_EQ(wave.format.samplesPerSec, 8000u);
    EXPECT_EQ(wave.format.bitsPerSample, 8);
    EXPECT_EQ(wave.dataBytes, 5u);
    EXPECT_EQ(std::vector<uint8_t>(wave.samples, wave.samples + 5), samples);
    // A RIFF size larger than the image stops at the image's end.
    auto generous = Wave({C("fmt ", Fmt()), C("data", samples)}, 1000);
    EXPECT_TRUE(ParseWaveImage(generous.data(), static_cast<uint32_t>(generous.size()), &wave));
}

TEST(WaveImageTest, RefusesBrokenImages) {
    const std::vector<uint8_t> s = {1, 2};
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<uint8_t> notRiff = Wave({C("fmt ", Fmt()), C("data", s)});
    notRiff[0] = 'X';
    std::vector<uint8_t> notWave = Wave({C("fmt ", Fmt()), C("data", s)});
    notWave[11] = 'X';
    // The header-only image has 11 bytes, one short of a full header. A data size of 0xFFFFFFFF is
    // odd, and adding its padding byte in 32 bits would give 0. In the last case the image has 46
    // bytes and a true RIFF size of 38; 10 less ends the RIFF at byte 36, just where the data
    // chunk begins.
    const Case cases[] = {
        {"empty", {}},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}},
        {"no RIFF", notRiff},
        {"no WAVE", notWave},
        {"no data", Wave({C("fmt ", Fmt())})},
        {"no format", Wave({C("data", s)})},
        {"format of 14 bytes", Wave({C("fmt ", Fmt(11025, 1, 14)), C("data", s)})},
        {"rate 0", Wave({C("fmt ", Fmt(0)), C("data", s)})},
        {"block 0", Wave({C("fmt ", Fmt(11025, 0)), C("data", s)})},
        {"extra bytes past the format", Wave({C("fmt ", Fmt(11025, 1, 18, 4)), C("data", s)})},
        {"data past the end", Wave({C("fmt ", Fmt()), C("data", s, 0x7FFFFFF0)})},
        {"data chunk size wraps", Wave({C("fmt ", Fmt()), C("data", s, 0xFFFFFFFF)})},
        {"data outside the RIFF size", Wave({C("fmt ", Fmt()), C("data", s)}, -10)},
    };
    for (const Case& c : cases) {
        WaveImage wave;
        EXPECT_FALSE(ParseWaveImage(c.image.data(), static_cast<uint32_t>(c.image.size()), &wave)) << c.what;
    }
}
