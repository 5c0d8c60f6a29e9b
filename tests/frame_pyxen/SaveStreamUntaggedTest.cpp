#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frame/SaveStream.h"

// The earlier build writes the same values without tags, so its files cannot be read by the tagged
// stream nor the reverse; a short file still fails.
TEST(SaveStreamUntaggedTest, ValuesAreWrittenBareAndShortFilesFail) {
    std::FILE* f = std::tmpfile();
    SaveStream out;
    out.m_file = f;
    const float xyz[3] = {1.0f, 2.0f, 3.0f};
    out.WriteInt(5).WriteShort(-1);
    out.WriteFloatArray(xyz, 3);
    EXPECT_EQ(std::ftell(f), 4 + 2 + 12);
    std::rewind(f);
    std::vector<uint8_t> bytes(6);
    ASSERT_EQ(std::fread(bytes.data(), 1, 6, f), 6u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));

    std::rewind(f);
    SaveStream in;
    in.m_file = f;
    int32_t i = 0;
    int16_t s = 0;
    float back[3] = {};
    in.ReadInt(i).ReadShort(s);
    in.ReadFloatArray(back, 3);
    EXPECT_EQ(in.m_failed, 0);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(back[2], 3.0f);
    in.ReadInt(i);
    EXPECT_EQ(in.m_failed, 1);
    std::fclose(f);
}
