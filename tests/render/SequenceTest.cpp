/*
 * Checks animated sprite sequences: parsing their file, turning an angle and a time into a stored
 * frame, falling back to separate bitmaps, the cached depth shapes and the lists of widths. Most
 * tests build the file bytes in memory, give a Sequence its shape and then its frames, call
 * SetFrame and compare the texture on the sprite with the one Frame returns. The shape has to come
 * before the frames, because the file's frame count is checked against it. The sprite option is a
 * global that takes effect when the shape is set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EndedProcess.h"
#include "display/TestSupport.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "platform/process/Process.h"
#include "render/Sequence.h"
#include "render/Sprite3D.h"
#include "render/TextureManager.h"

namespace {

// A sequence file of frames of w x h texels; frame i is filled with the value i + 1.
std::vector<uint8_t> SequenceFile(int32_t w, int32_t h, int32_t frames) {
    // The header is four 32-bit numbers, 16 bytes, the last of them the size of one frame. Four
    // frames of 4 x 8 give 16 + 4 x 32 = 144 bytes.
    std::vector<uint8_t> bytes(16 + static_cast<size_t>(w) * h * frames);
    const int32_t header[4] = {w, h, frames, w * h};
    for (int32_t i = 0; i < 4; ++i) Put32(bytes.data() + 4 * i, static_cast<uint32_t>(header[i]));
    for (int32_t f = 0; f < frames; ++f)
        std::memset(bytes.data() + 16 + static_cast<size_t>(f) * w * h, f + 1, static_cast<size_t>(w) * h);
    return bytes;
}

class SequenceTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_EQ(InitTextureManager(), 1);
        // Set again for each test, since one of them switches the option off.
        gSpriteOption = 1;
        LinkSprite3DParts(&m_sprite);
        InitSprite3D(&m_sprite);
    }
    void TearDown() override {
        plat::SetTerminateThrows(false);
        // The sequences are locals of the test body, so they are destroyed before the texture
        // manager is freed here.
        FreeTextureManager();
        InTempFolder::TearDown();
    }
    // A sequence of the shape read from a good file.
    void Make(Sequence& s, int32_t frames, int32_t directions, int32_t ticks, uint32_t flags) {
        // A failed ASSERT leaves Make but not the test that called it, which then goes on with an
        // unfilled sequence.
        ASSERT_TRUE(s.SetShape(frames, directions, ticks, 100.0f, flags));
        // Directions past the half turn are mirrored, not stored: 1, 2, 4 and 8 directions store
        // 1, 2, 3 and 5.
        const std::vector<uint8_t> file = SequenceFile(4, 8, frames * (directions / 2 + 1));
        ASSERT_TRUE(s.ReadFrames(file.data(), static_cast<uint32_t>(file.size())));
    }
    // Textures are compared by address, so a match means the very frame, not just equal texels.
    const void* Shown() const { return m_sprite.image.pixels; }
    bool Mirrored() const { return m_sprite.polygon.flags & kSpriteMirrored; }

    Sprite3D m_sprite{};
};

TEST(SequenceFileTest, EveryCountIsCheckedAgainstTheCreatorsShape) {
    // 16 bytes of header and three frames of 16 bytes: 64 in all.
    const std::vector<uint8_t> good = SequenceFile(4, 4, 3);
    SequenceFileView view{};
    ASSERT_TRUE(ParseSequenceFile(good.data(), static_cast<uint32_t>(good.size()), 3, &view));
    EXPECT_EQ(view.frames, good.data() + 16);
    struct Case {
        const char* what;
        int32_t field; // header field to change, -1 to cut the file
        int32_t value;
        const char* fault; // what the refusal says is wrong
    };
    // Some cases break more than one rule, so the expected text also fixes the order of the
    // checks: a count of 4 makes the file too short as well, yet the count is what gets reported.
    // With field -1 the value is the number of bytes cut off: 64 - 12 = 52 bytes leave 12, less
    // than a header.
    const Case cases[] = {
        {"frame count other than the creator's", 2, 4, "its frame count is not the sequence's"},
        {"frame count negative", 2, -3, "its frame count is not the sequence's"},
        {"width 0", 0, 0, "its frame size is no picture's"},
        {"width past the texture limit", 0, 512, "its frame size is no picture's"},
        {"height negative", 1, -4, "its frame size is no picture's"},
        {"frame size not width x height", 3, 15, "its frame bytes are not its width times its height"},
        {"frame size that overflows", 3, 0x40000000, "its frame bytes are not its width times its height"},
        {"last frame cut short", -1, 1, "it is shorter than the frames its header counts"},
        {"header cut short", -1, static_cast<int32_t>(good.size()) - 12, "it is shorter than its header"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.field >= 0)
            Put32(bad.data() + 4 * c.field, static_cast<uint32_t>(c.value));
        else
            bad.resize(bad.size() - static_cast<size_t>(c.value));
        const char* fault = nullptr;
        EXPECT_FALSE(ParseSequenceFile(bad.data(), static_cast<uint32_t>(bad.size()), 3, &view, &fault))
            << c.what;
        EXPECT_STREQ(fault, c.fault) << c.what;
    }
}

TEST_F(SequenceTest, EightDirectionsStoreFiveAndMirrorTheRest) {
    Sequence s;
    Make(s, 10, 8, 20, kSequenceLoop);
    EXPECT_EQ(s.StoredFrames(), 50);
    // A turn is 2048 angle units, so 8 directions are 256 apart, a shift of 8. The offset is half
    // a step, which centres direction 0 on angle 0: (1200 + 128) >> 8 = 5.
    EXPECT_EQ(s.m_shift, 8);
    EXPECT_EQ(s.m_offset, 128);
    for (int32_t k = 0; k < 10; ++k) {
        // Direction d past the half turn shares the frames of 8 - d; direction 4, seen from
        // straight behind the start, has its own.
        EXPECT_EQ(s.Frame(5, k), s.Frame(3, k));
        EXPECT_EQ(s.Frame(7, k), s.Frame(1, k));
        EXPECT_NE(s.Frame(4, k), s.Frame(3, k));
    }
    EXPECT_EQ(s.m_width, 4);
    // The size of 100 given to SetShape is the width, and the height follows the frame's
    // proportions: 100 x 8 / 4.
    EXPECT_FLOAT_EQ(s.m_worldHeight, 200.0f);
    // Direction 5 (angles 1152 to 1407) shows direction 3 mirrored; direction 0 straddles angle 0.
    ASSERT_EQ(s.SetFrame(&m_sprite, 1200, 0), 1);
    EXPECT_EQ(Shown(), s.Frame(3, 0));
    EXPECT_TRUE(Mirrored());
    // -100 + 128 = 28, which is still inside direction 0.
    ASSERT_EQ(s.SetFrame(&m_sprite, -100, 0), 1);
    EXPECT_EQ(Shown(), s.Frame(0, 0));
    EXPECT_FALSE(Mirrored());
    ASSERT_EQ(s.SetFrame(&m_sprite, 1024, 0), 1);
    EXPECT_EQ(Shown(), s.Frame(4, 0));
    EXPECT_FALSE(Mirrored());
}

TEST_F(SequenceTest, FourAndTwoDirections) {
    Sequence four, two;
    Make(four, 3, 4, 24, 0);
    Make(two, 3, 2, 24, 0);
    // With four directions a step is 512: (1536 + 256) >> 9 = 3, shown as direction 4 - 3 = 1
    // mirrored.
    ASSERT_EQ(four.SetFrame(&m_sprite, 1536, 0), 1);
    EXPECT_EQ(Shown(), four.Frame(1, 0));
    EXPECT_TRUE(Mirrored());
    EXPECT_NE(two.Frame(1, 0), two.Frame(0, 0));
    // With two directions the half turn is direction 1, which is stored itself, so nothing is
    // mirrored.
    ASSERT_EQ(two.SetFrame(&m_sprite, 1024, 0), 1);
    EXPECT_EQ(Shown(), two.Frame(1, 0));
    EXPECT_FALSE(Mirrored());
}

TEST_F(SequenceTest, TimeRunsLoopsHoldsOrEnds) {
    Sequence loop, hold, once;
    Make(loop, 10, 1, 22, kSequenceLoop);
    Make(hold, 10, 1, 22, kSequenceHold);
    Make(once, 10, 1, 22, 0);
    struct Case {
        const Sequence* s;
        uint32_t time;
        int32_t result, frame;
    };
    // The frame is time x 10 / 22 rounded down, so tick 21 gives 9. A loop takes the remainder
    // first (45 becomes 1, frame 0), a hold stays on frame 9 however late it is, and a sequence
    // with neither flag returns 0 with no texture from tick 22 on.
    const Case cases[] = {
        {&loop, 0, 1, 0},           {&loop, 45, 1, 0}, {&loop, 21, 1, 9},  {&hold, 1000, 1, 9},
        {&hold, 0xffffffffu, 1, 9}, {&once, 21, 1, 9}, {&once, 22, 0, -1}, {&once, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Clears what the case before left on the sprite, so a texture found afterwards was put
        // there by this call.
        SetSprite3DTexture(&m_sprite, nullptr);
        EXPECT_EQ(c.s->SetFrame(&m_sprite, 0, c.time), c.result) << c.time;
        EXPECT_EQ(Shown(), c.frame < 0 ? nullptr : c.s->Frame(0, c.frame)) << c.time;
    }
    // One direction leaves the mirror flag alone.
    m_sprite.polygon.flags |= kSpriteMirrored;
    loop.SetFrame(&m_sprite, 1500, 0);
    EXPECT_TRUE(Mirrored());
}

TEST_F(SequenceTest, TheFrameChangesOnTheExactTickOfItsBoundary) {
    // One frame a 41 ticks, a 49 ticks and a 3 ticks: a rate kept as a fraction in float or double
    // falls just short of the whole frame on the boundary tick itself.
    struct Case {
        int32_t frames, ticks;
        uint32_t time;
        int32_t frame;
    };
    // In whole numbers 41 x 2 / 82 is exactly 1 and 147 x 4 / 196 exactly 3. For the largest time,
    // 4294967295 leaves 5 of 10 ticks and 5 x 3 / 10 gives frame 1; multiplying before taking the
    // remainder would overflow 32 bits.
    const Case cases[] = {
        {2, 82, 40, 0}, {2, 82, 41, 1}, {2, 98, 48, 0}, {2, 98, 49, 1}, {4, 196, 147, 3},
        {5, 15, 3, 1},  {5, 15, 14, 4}, {7, 41, 41, 0}, {7, 41, 40, 6}, {3, 10, 0xffffffffu, 1},
    };
    for (const Case& c : cases) {
        Sequence s;
        Make(s, c.frames, 1, c.ticks, kSequenceLoop);
        ASSERT_EQ(s.SetFrame(&m_sprite, 0, c.time), 1);
        EXPECT_EQ(Shown(), s.Frame(0, c.frame))
            << c.frames << " frames in " << c.ticks << " ticks at " << c.time;
    }
}

TEST_F(SequenceTest, FlagsChooseTextureKindsAndSpriteLayers) {
    Sequence bright, dark, biased;
    Make(bright, 2, 1, 4, kSequenceBright | kSequenceDark);
    Make(dark, 2, 1, 4, kSequenceDark);
    Make(biased, 2, 1, 4, kSequenceDepthBias | kSequenceDepthShape);
    // When both kinds are asked for, bright wins and the dark bit is not set.
    EXPECT_EQ(bright.Frame(0, 0)->flags & (kTexBrightAlpha | kTexDarkAlpha), kTexBrightAlpha);
    EXPECT_EQ(dark.Frame(0, 0)->flags & (kTexBrightAlpha | kTexDarkAlpha), kTexDarkAlpha);
    EXPECT_TRUE(biased.Frame(0, 0)->flags & kTexDepthBias);
    EXPECT_EQ(biased.Frame(0, 0)->info.format, plat::TexFormat::Ap88);

    // One sprite passes through all three sequences, so SetFrame has to clear the bits the last
    // one set as well as set its own: biased removes the translucency of bright, and dark removes
    // the layer depth of biased.
    bright.SetFrame(&m_sprite, 0, 0);
    EXPECT_TRUE(m_sprite.polygon.flags & kPolyTranslucent);
    EXPECT_FALSE(m_sprite.polygon.flags & kPolyDepthWrite);
    biased.SetFrame(&m_sprite, 0, 0);
    EXPECT_FALSE(m_sprite.polygon.flags & kPolyTranslucent);
    EXPECT_TRUE(m_sprite.polygon.flags & kPolyLayerDepth);
    dark.SetFrame(&m_sprite, 0, 0);
    EXPECT_FALSE(m_sprite.polygon.flags & kPolyLayerDepth);

    // With the sprite effects option off the depth bits are dropped at construction.
    gSpriteOption = 0;
    Sequence plain;
    // Of the bits in 0x05 the loop bit alone survives.
    ASSERT_TRUE(plain.SetShape(2, 1, 4, 100.0f, 0x05));
    EXPECT_EQ(plain.m_flags, kSequenceLoop);
}

TEST_F(SequenceTest, ShapesThatMakeNoSequenceShowNothing) {
    // In turn: direction counts of 3 and 16, no frames, no ticks, and a negative frame count.
    const int32_t shapes[][3] = {{3, 3, 10}, {3, 16, 10}, {0, 4, 10}, {3, 4, 0}, {-1, 1, 10}};
    for (const auto& shape : shapes) {
        Sequence s("inrn", shape[0], shape[1], shape[2], 100.0f, 0);
        EXPECT_EQ(s.m_frames, nullptr);
        // The sequence's address serves here as a pointer that is not null, so the null found
        // below shows that SetFrame cleared it. The result is still 1: it tells that the sequence
        // has not ended, not that something is shown.
        SetSprite3DTexture(&m_sprite, &s);
        EXPECT_EQ(s.SetFrame(&m_sprite, 0, 0), 1);
        EXPECT_EQ(Shown(), nullptr);
    }
}

// A pack with frame bitmaps "sprites\\<name><d><k>.bmp" for a sequence of one direction (and a
// refused sequence file when asked), and the folder for the loose file.
class SequenceFallbackTest : public SequenceTest {
protected:
    // Frame k is named with direction 0 and then k, so frame 2 of "bmb" is "bmb02.bmp". The frame
    // numbered skip is left out; the default of -1 matches none.
    void UseFrames(const char* name, int32_t frames, bool badFile, int32_t skip = -1) {
        PackWriter pack;
        for (int32_t k = 0; k < frames; ++k) {
            if (k == skip) continue;
            // Width 4 is a multiple of 4; each frame a different index.
            pack.Add("sprites\\" + std::string(name) + "0" + std::to_string(k) + ".bmp",
                     MakeBmp8(4, 8, static_cast<uint8_t>(k + 1)));
        }
        if (badFile) {
            // One frame more than the sequence asks for, which makes the file well formed but
            // refused for its count.
            std::vector<uint8_t> file = SequenceFile(4, 8, frames + 1);
            pack.Add("media\\sprites\\" + std::string(name) + ".sqc", file);
        }
        // Made beforehand so that the sequence has a folder to write its loose file into.
        std::filesystem::create_directories("media/sprites");
        UsePack(pack);
    }
};

TEST_F(SequenceFallbackTest, ARefusedFileIsIgnoredAndTheFramesComeFromBitmapsAndGoToALooseFile) {
    UseFrames("exp2", 4, true);
    // The constructor does all the work here: it turns down the packed file of 5 frames, loads the
    // 4 bitmaps and writes the loose file.
    Sequence s("exp2", 4, 1, 8, 64.0f, 0);
    ASSERT_NE(s.m_frames, nullptr);
    for (int32_t k = 0; k < 4; ++k) EXPECT_NE(s.Frame(0, k), nullptr);
    EXPECT_EQ(s.m_width, 4);
    EXPECT_EQ(s.m_height, 8);
    // The loose file holds the frames, rows of exactly the width, and reads back as a good file.
    const std::vector<uint8_t> loose = ReadFile("media/sprites/exp2.sqc");
    EXPECT_EQ(loose, SequenceFile(4, 8, 4));
    Sequence again;
    ASSERT_TRUE(again.SetShape(4, 1, 8, 64.0f, 0));
    EXPECT_TRUE(again.ReadFrames(loose.data(), static_cast<uint32_t>(loose.size())));
}

TEST_F(SequenceFallbackTest, AMissingFrameBitmapEndsTheProcessAndLeavesNoLooseFile) {
    // Frames 0, 1 and 3 are there and frame 2 is not, so loading fails partway through.
    UseFrames("bmb", 4, false, 2);
    plat::SetTerminateThrows(true);
    int32_t code = 0;
    try {
        ProcessEndScope ending;
        Sequence s("bmb", 4, 1, 8, 64.0f, 0);
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kExitSequenceFrameMissing);
    // Frames that did load must not be saved as an incomplete sequence.
    EXPECT_FALSE(std::filesystem::exists("media/sprites/bmb.sqc"));
}

TEST(SequenceShapeCache, FindsByAllFourKeysAndFrees) {
    // The cache is global, so it is emptied first; the count below would otherwise include records
    // from elsewhere.
    FreeSequenceCache();
    SequenceShape* a = FindSequenceShape(32, 32, 16, 100.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 32);
    EXPECT_EQ(FindSequenceShape(32, 32, 16, 100.0f), a);
    // A miss adds a record, and half a unit in the last key is enough for one, so the count comes
    // to 2.
    EXPECT_NE(FindSequenceShape(32, 32, 16, 100.5f), a);
    EXPECT_EQ(SequenceCacheCount(), 2);
    EXPECT_NE(a->pixels, nullptr); // a new record gets its depth shape
    // Frees the records themselves, so the pointer a must not be used after this.
    FreeSequenceCache();
    EXPECT_EQ(SequenceCacheCount(), 0);
}

// The depth shape is a hemisphere of radius c / 2 whose rim is 0; a radius or a depth that is not
// there gives a flat shape, never a division by zero or a byte out of range.
TEST(SequenceShapePixels, AHemisphereWhoseRimIsZero) {
    struct Case {
        int32_t width, height, c;
        float d;
        int32_t row, column, expected;
    };
    const Case cases[] = {
        {8, 8, 8, 100.0f, 4, 4, 24},   // the centre: sqrt(16 - 0.5) x 6.25
        {8, 8, 8, 100.0f, 0, 0, 0},    // outside the rim
        {8, 8, 8, 100.0f, 4, 1, 11},   // sqrt(16 - 12.5) x 6.25
        {8, 8, 8, 5000.0f, 4, 4, 250}, // the depth stops growing at 1020
        {8, 8, 1, 100.0f, 4, 4, 0},    // no radius
        {8, 8, 8, -3.0f, 4, 4, 0},     // no depth
        {8, 8, 8, __builtin_nanf(""), 4, 4, 0},
        {16, 4, 16, 200.0f, 1, 2, 17}, // a wide block: the rows measured from half its width
        {16, 4, 16, 200.0f, 1, 8, 0},
    };
    // The height is a quarter of d spread over the radius c / 2: 100 / 4 / 4 = 6.25, and the
    // centre's 24.6 is cut to 24. At the limit of 1020 the quarter is 255, the most a byte holds,
    // and the centre gets 250. In the wide block the factor is 200 / 4 / 8 = 6.25 again, and
    // sqrt(64 - 56.5) x 6.25 = 17.1 gives 17.
    for (const Case& c : cases) {
        uint8_t* pixels = BuildSequenceShapePixels(c.width, c.height, c.c, c.d);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels[c.row * c.width + c.column], c.expected)
            << c.width << "x" << c.height << " c " << c.c << " d " << c.d << " at " << c.row << ","
            << c.column;
        // The block comes from the game heap and belongs to the caller.
        GameFree(pixels);
    }
    // A block with no width gives no pixels at all, unlike a missing radius or depth, which gives
    // a flat block.
    EXPECT_EQ(BuildSequenceShapePixels(0, 8, 8, 100.0f), nullptr);
}

class ZMapWidthsTest : public InTempFolder {};

TEST_F(ZMapWidthsTest, ReadsTheCountAskedForAndRefusesWhatIsMissingOrTooLarge) {
    struct Case {
        const char* text;
        int32_t count, result;
        std::vector<int16_t> values; // what the slots hold after the call (they start at 99)
    };
    // A failed read keeps the values it had already stored: "16 14 12" fills three slots before
    // the fourth is missed, and "7 x 9" stops after the 7. 1099511627776 is 2 to the power 40,
    // whose low 32 bits are all zero, so a reader that just cut it down would store 0 instead of
    // leaving 99.
    const Case cases[] = {
        {"16 14 12 10\n", 4, 1, {16, 14, 12, 10, 99}},
        {"16 14 12 10 8\n", 2, 1, {16, 14, 99}},
        {"", 2, 0, {99, 99}},
        {"16 14 12\n", 4, 0, {16, 14, 12, 99, 99}},
        {"-5\n", 1, 1, {-5, 99}},
        {"1099511627776\n", 1, 0, {99, 99}},
        {"99999999999999999999999999\n", 1, 0, {99}},
        {"7 x 9", 3, 0, {7, 99, 99}},
    };
    for (const Case& c : cases) {
        WriteFile("sprites/walker.zmw", std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
        // Most cases have a slot more than the count, and its 99 shows that nothing is written
        // past the end.
        std::vector<int16_t> slots(c.values.size(), 99);
        EXPECT_EQ(LoadZMapSequence("sprites\\walker.zmw", c.count, slots.data()), c.result) << c.text;
        EXPECT_EQ(slots, c.values) << c.text;
    }
    // A missing file is refused before the slots are touched, so null is allowed here.
    EXPECT_EQ(LoadZMapSequence("sprites\\none.zmw", 1, nullptr), 0);
}

} // namespace
