/*
 * Checks that a Smacker video whose header counts more frames than its file can hold is refused
 * before it is opened, and that a real sample still opens. The first test gives the header check
 * made-up counts, flags and file sizes at the edges; the second takes a real file and a damaged
 * copy of its header through both the memory and the file path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../TestPack.h"
#include "platform/video/VideoFile.h"

namespace {

constexpr size_t kHeaderBytes = 104;
constexpr size_t kFrameCountAt = 12;
constexpr size_t kFlagsAt = 20;

std::vector<uint8_t> Header(uint32_t frames, uint32_t flags) {
    std::vector<uint8_t> header(kHeaderBytes, 0);
    header[0] = 'S', header[1] = 'M', header[2] = 'K', header[3] = '2';
    // Both fields are little-endian: 0xC70003 is stored as 03 00 C7 00.
    for (int32_t i = 0; i < 4; ++i) {
        header[kFrameCountAt + i] = static_cast<uint8_t>(frames >> (8 * i));
        header[kFlagsAt + i] = static_cast<uint8_t>(flags >> (8 * i));
    }
    return header;
}

} // namespace

// A header counting more frames than its file can hold tables for (a size and a type each, one more
// with the ring frame) is refused: libav would index every counted frame first, which took seconds and
// hundreds of megabytes for a 104-byte file counting 13 million.
TEST(VideoFileTest, AHeaderFitsOnlyAFileThatHoldsTheTablesOfItsFrames) {
    struct Case {
        uint32_t frames, flags;
        size_t headerBytes;
        uint64_t fileSize;
        bool fits;
    };
    // Each table entry takes five bytes, so 3 frames need 15 after the header and, with flag 1
    // adding the ring frame, 20. The count 0xC70003 is refused even with a terabyte of room, so
    // there is also a ceiling, above 1 << 20. In the last row, adding the ring frame in 32 bits
    // would wrap the count to 0.
    const Case cases[] = {
        {3, 0, kHeaderBytes, kHeaderBytes + 15, true},
        {3, 0, kHeaderBytes, kHeaderBytes + 14, false},
        {3, 1, kHeaderBytes, kHeaderBytes + 20, true},
        {3, 1, kHeaderBytes, kHeaderBytes + 19, false},
        {0xC70003, 0, kHeaderBytes, kHeaderBytes, false},
        {0xC70003, 0, kHeaderBytes, 1ull << 40, false},
        {1u << 20, 0, kHeaderBytes, kHeaderBytes + (5u << 20), true},
        {0, 0, kHeaderBytes, 1u << 20, false},
        {3, 0, kHeaderBytes - 1, 1u << 20, false},
        {0xFFFFFFFF, 1, kHeaderBytes, UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> header = Header(c.frames, c.flags);
        EXPECT_EQ(plat::SmackerHeaderFits(header.data(), c.headerBytes, c.fileSize), c.fits)
            << c.frames << " frames, flags " << c.flags << ", " << c.fileSize << " bytes";
    }
}

// Both ways in refuse a short file counting millions; the sample videos, whose tables are all there,
// open.
TEST(VideoFileTest, TheReaderRefusesAHeaderItsFileCannotHoldAndOpensTheSampleVideo) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    const std::filesystem::path sample =
        std::filesystem::path(fixtures ? fixtures : "") / "cd" / "video" / "train1.smk";
    if (!fixtures || !std::filesystem::exists(sample)) GTEST_SKIP() << "no generated fixtures";
    std::ifstream in(sample, std::ios::binary);
    const std::vector<uint8_t> real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(real.size(), kHeaderBytes);
    std::vector<uint8_t> millions(real.begin(), real.begin() + kHeaderBytes);
    // Sets the third byte of the count, giving at least 199 * 65536 = 13,041,664 frames in a file
    // that ends with its header.
    millions[kFrameCountAt + 2] = 0xC7;

    TempFolder folder("videofile");
    for (const auto& [bytes, opens] : {std::pair{real, true}, std::pair{millions, false}}) {
        plat::VideoFile video;
        EXPECT_EQ(video.OpenMemory(bytes.data(), bytes.size()), opens)
            << bytes.size() << " bytes from memory";
        EXPECT_EQ(video.IsOpen(), opens);
        const std::filesystem::path path = folder.Path() / "video.smk";
        // The temporary stream is destroyed at the end of the statement, so the data is flushed
        // and the file closed before Open reads it. Truncation matters on the second pass, whose
        // file is shorter than the first.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Reuses the object that OpenMemory has just opened or refused, so a second open must
        // replace the earlier state.
        EXPECT_EQ(video.Open(path.string()), opens) << bytes.size() << " bytes from a file";
        EXPECT_EQ(video.IsOpen(), opens);
    }
    plat::VideoFile missing;
    EXPECT_FALSE(missing.Open((folder.Path() / "none.smk").string()));
}
