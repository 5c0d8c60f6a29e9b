// The card's texture files: their headers, their tables and their big-endian texels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/voodoo/Tex3df.h"
#include "platform/voodoo/TextureMemory.h"

namespace {

using plat::Tex3df;
using plat::Tex3dfInfo;
using plat::TexFormat;

// Joins the header text and the body with nothing between them and no terminating zero, so the
// newline that ends the header has to be part of the string passed in.
std::vector<uint8_t> File(const std::string& header, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(Tex3dfTest, HeadersGiveLevelsAspectAndFormat) {
    struct Case {
        const char* header;
        bool read;
        // The defaults let a refused header leave these out; they are compared only when read is
        // true.
        uint8_t smallLod = 0, largeLod = 0, aspect = 0;
        TexFormat format = TexFormat::P8;
        uint32_t bytes = 0;
    };
    // A LOD number is 8 minus the base-2 logarithm of the level's longer side: 64 gives 2, 8 gives
    // 5, 1 gives 8. The range may come in either order, as 1 8 and 32 16 show. Bytes add up all
    // levels, a side never falling below one texel: 8 x 1, 4 x 1, 2 x 1 and 1 x 1 make 15.
    const Case cases[] = {
        {"3df v1.1\nrgb565\nlod range: 64 64\naspect ratio: 1 1\n", true, 2, 2, 3, TexFormat::Rgb565,
         64 * 64 * 2},
        {"3df v1.0\r\np8\r\nlod range: 1 8\r\naspect ratio: 8 1\r\n", true, 8, 5, 0, TexFormat::P8,
         8 + 4 + 2 + 1},
        {"3df v1.1\nyiq\nlod range: 32 16\naspect ratio: 1 4\n", true, 4, 3, 5, TexFormat::Yiq422,
         32 * 8 + 16 * 4},
        {"3df v1.1\nargb8888\nlod range: 64 64\naspect ratio: 1 1\n", false}, // a format the card lacks
        {"3df v1.1\nrgb565\nlod range: 48 48\naspect ratio: 1 1\n", false},   // not a power of two
        {"3df v1.1\nrgb565\nlod range: 64 64\naspect ratio: 3 1\n", false},   // no such aspect
        {"3df v1.1\nrgb565\nlod range: 512 512\naspect ratio: 1 1\n", false}, // larger than the card takes
        {"BM\nrgb565\nlod range: 64 64\naspect ratio: 1 1\n", false},         // not a texture file
        {"3df v1.1\nrgb565\nlod range: 64 64\naspect ratio: 1 1", false},     // the header never ends
    };
    for (const Case& c : cases) {
        // No body follows, so Info has to succeed on the header alone; only Load needs the texels.
        const std::vector<uint8_t> file = File(c.header, {});
        Tex3dfInfo info;
        ASSERT_EQ(Tex3df::Info(file.data(), file.size(), &info), c.read) << c.header;
        if (!c.read) continue;
        EXPECT_EQ(info.info.smallLod, c.smallLod) << c.header;
        EXPECT_EQ(info.info.largeLod, c.largeLod) << c.header;
        EXPECT_EQ(info.info.aspect, c.aspect) << c.header;
        EXPECT_EQ(info.info.format, c.format) << c.header;
        EXPECT_EQ(info.memRequired, c.bytes) << c.header;
        // This holds for p8 and yiq too, so the offset marks the end of the header, where a table
        // may still come before the texels.
        EXPECT_EQ(info.dataOffset, file.size()) << c.header;
    }
}

TEST(Tex3dfTest, SixteenBitTexelsTurnToTheCardsOrderAndPalettesArePassedOver) {
    const std::vector<uint8_t> body = {0x12, 0x34, 0xAB, 0xCD};
    const std::vector<uint8_t> file = File("3df v1.1\nargb1555\nlod range: 2 2\naspect ratio: 2 1\n", body);
    Tex3dfInfo info;
    ASSERT_TRUE(Tex3df::Info(file.data(), file.size(), &info));
    std::vector<uint8_t> texels(info.memRequired);
    ASSERT_TRUE(Tex3df::Load(file.data(), file.size(), info, texels.data(), nullptr));
    EXPECT_EQ(texels, (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));

    // 256 entries of 4 bytes. The filler differs from the texel 9, so a load that did not skip the
    // palette would give 0xEE.
    std::vector<uint8_t> paletted(1024, 0xEE); // the file's palette
    paletted.push_back(9);
    const std::vector<uint8_t> p8 = File("3df v1.1\np8\nlod range: 1 1\naspect ratio: 1 1\n", paletted);
    ASSERT_TRUE(Tex3df::Info(p8.data(), p8.size(), &info));
    uint8_t texel = 0;
    ASSERT_TRUE(Tex3df::Load(p8.data(), p8.size(), info, &texel, nullptr));
    EXPECT_EQ(texel, 9);
    // One byte short of the texels.
    EXPECT_FALSE(Tex3df::Load(p8.data(), p8.size() - 1, info, &texel, nullptr));
}

TEST(Tex3dfTest, TheNccTableComesInTheLayoutTheTextureUnitTakes) {
    std::vector<uint8_t> body;
    for (int k = 0; k < 16; ++k) body.insert(body.end(), {0, static_cast<uint8_t>(16 * k)}); // luminance
    for (int k = 0; k < 24; ++k) body.insert(body.end(), {0xFF, static_cast<uint8_t>(0x100 - k - 1)}); // -k-1
    body.push_back(0x5A); // the one texel
    const std::vector<uint8_t> file = File("3df v1.1\nyiq\nlod range: 1 1\naspect ratio: 1 1\n", body);
    Tex3dfInfo info;
    ASSERT_TRUE(Tex3df::Info(file.data(), file.size(), &info));
    // Filled with a nonzero byte so that the zero expected at the end of the table must have been
    // written by Load.
    std::vector<uint8_t> ncc(plat::TextureMemory::kNccTableBytes, 0xAA);
    uint8_t texel = 0;
    ASSERT_TRUE(Tex3df::Load(file.data(), file.size(), info, &texel, ncc.data()));
    EXPECT_EQ(texel, 0x5A);
    // Reading the table back through the texture unit checks that both sides agree on the layout,
    // including luminance narrowed from two bytes to one.
    plat::TextureMemory tmu;
    ASSERT_TRUE(tmu.DownloadNcc(0, ncc.data()));
    const plat::NccTable& t = tmu.Ncc(0);
    EXPECT_EQ(t.y[15], 240);
    EXPECT_EQ(t.i[0][0], -1);
    EXPECT_EQ(t.i[3][2], -12);
    EXPECT_EQ(t.q[3][2], -24);
    EXPECT_EQ(ncc[111], 0); // the packed words are not kept
    // A table cut short.
    EXPECT_FALSE(Tex3df::Load(file.data(), file.size() - 20, info, &texel, ncc.data()));
}

} // namespace
