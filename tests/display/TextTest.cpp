/*
 * Checks text measuring, text drawing and palette colour matching on 8-bit surfaces by reading
 * back returned heights, adjusted rectangles and single pixels. The text tests pass a style that
 * points at a font; measuring needs no surface, while drawing leaves the style's colour index in
 * the pixels for the loops to count. The canvas test instead goes through a small palette, so its
 * expected values are palette indices.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Canvas8.h"
#include "platform/gdi/TextDraw.h"

using namespace plat;

// The style holds only a raw pointer to the font that m_font owns, so m_font must stay alive and
// unchanged while m_style is in use.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = Font::Create("Arial", 10, 400);
        ASSERT_NE(m_font, nullptr) << "no free font installed";
        m_style.font = m_font.get();
        m_style.extraSpacing = 1;
        m_style.colour = 200;
    }
    std::unique_ptr<Font> m_font;
    TextStyle m_style;
};

TEST_F(TextTest, GameFacesMapToFreeFonts) {
    auto neuropol = Font::Create("Neuropol", 14, 700);
    auto quirn = Font::Create("Quirn Linear", 50, 700);
    ASSERT_NE(neuropol, nullptr);
    ASSERT_NE(quirn, nullptr);
    // The search is case-sensitive, so this rules out only a lower-case "neuropol" in the path of
    // the font file.
    EXPECT_EQ(neuropol->FilePath().find("neuropol"), std::string::npos);
    EXPECT_GT(quirn->LineHeight(), neuropol->LineHeight());
    EXPECT_GT(m_font->LineHeight(), 8);
}

TEST_F(TextTest, WrapsAtWordsAndMeasuresHeight) {
    const char* text = "abc abc abc abc abc";
    Rect wide{0, 0, 1000, 10};
    // Room for two words plus 2 spare pixels, so the five words wrap as 2 + 2 + 1, giving three
    // lines.
    Rect narrow{0, 0, MeasureLine8(m_style, "abc abc", -1, 0) + 2, 10};
    const int32_t line = m_font->LineHeight();
    // With kTextCalcRect nothing is drawn, so the surface may be null; the result is the text's
    // height.
    EXPECT_EQ(DrawText8(nullptr, nullptr, m_style, text, -1, &wide, kTextCalcRect | kTextWordBreak), line);
    EXPECT_EQ(DrawText8(nullptr, nullptr, m_style, text, -1, &narrow, kTextCalcRect | kTextWordBreak),
              3 * line);
    // Calculating also pulls the right edge in to the widest line: the 2 spare pixels are gone and
    // the space at the break is not counted.
    EXPECT_EQ(narrow.right, MeasureLine8(m_style, "abc abc", -1, 0));

    // A word longer than the line stands alone; "\n" breaks; "\r\n" counts once.
    Rect tiny{0, 0, 5, 10};
    EXPECT_EQ(
        DrawText8(nullptr, nullptr, m_style, "unbreakable word", -1, &tiny, kTextCalcRect | kTextWordBreak),
        2 * line);
    Rect r{0, 0, 1000, 10};
    EXPECT_EQ(DrawText8(nullptr, nullptr, m_style, "a\r\nb\nc", -1, &r, kTextCalcRect | kTextWordBreak),
              3 * line);
    // Empty text still takes up one line.
    EXPECT_EQ(DrawText8(nullptr, nullptr, m_style, "", -1, &r, kTextCalcRect | kTextWordBreak), line);
}

TEST_F(TextTest, TabsAndCharacterSpacing) {
    const int32_t stop = 8 * m_font->AverageWidth();
    EXPECT_EQ(MeasureLine8(m_style, "\t", -1, kTextExpandTabs), stop);
    // A tab moves on to the next stop instead of adding a fixed width, so the "ab" before it is
    // absorbed.
    EXPECT_EQ(MeasureLine8(m_style, "ab\t", -1, kTextExpandTabs), stop);
    TextStyle tight = m_style;
    tight.extraSpacing = 0;
    // The extra pixel follows each character, the last included: three characters give 3, not 2.
    EXPECT_EQ(MeasureLine8(m_style, "abc", -1, 0), MeasureLine8(tight, "abc", -1, 0) + 3);
}

TEST_F(TextTest, DrawsOneBitInkInsideTheRectangleOnly) {
    Surface8 surface(100, 40);
    // A background of 3 differs from both 0 and the ink's 200, so a stray write of another value
    // shows up.
    surface.Fill(nullptr, 3);
    Rect r{10, 5, 40, 30};
    DrawText8(&surface, nullptr, m_style, "WWWWWWWWWWWW", -1, &r, 0);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t v = surface.At(x, y);
            EXPECT_TRUE(v == 3 || v == 200); // no smoothing
            if (v == 200) {
                ++ink;
                // The right and bottom edges are exclusive: the last columns and rows that may
                // hold ink are 39 and 29.
                EXPECT_TRUE(x >= 10 && x < 40 && y >= 5 && y < 30) << x << "," << y;
            }
        }
    // Without a minimum of ink, a call that drew nothing would pass the checks above.
    EXPECT_GT(ink, 20);

    // Centred text sits symmetrically.
    Surface8 centre(100, 20);
    Rect all{0, 0, 100, 20};
    DrawText8(&centre, nullptr, m_style, "I", -1, &all, kTextCenter);
    int left = 100, right = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (centre.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2.0, 50, 3);
}

// The game's own faces at their character heights, as the screens ask for them: the free faces that
// stand in for them keep every printable character inside the character height under the line's
// top, as the game's rows of that height expect (a 12-pixel row shows the Q's tail and the g's).
TEST_F(TextTest, StandInFacesKeepTheirCharactersWithinTheCharacterHeight) {
    struct Face {
        const char* name;
        int32_t height, weight;
    } faces[] = {{"Neuropol", 9, 400},
                 {"Neuropol", 12, 400},
                 {"Neuropol", 14, 700},
                 {"Quirn Linear", 15, 700},
                 {"Quirn Linear", 50, 700}};
    constexpr int32_t kTop = 60; // the line's top, with room above and below for ink out of place
    for (const Face& face : faces) {
        auto font = Font::Create(face.name, face.height, face.weight);
        ASSERT_NE(font, nullptr) << face.name;
        TextStyle style;
        style.font = font.get();
        style.colour = 200;
        // Starts after the space, which has no ink and would fail the check for ink inside, and
        // stops before the control code 0x7f.
        for (int c = 0x21; c < 0x7f; ++c) {
            const char text[2] = {static_cast<char>(c), 0};
            Surface8 surface(200, 180);
            Rect r{10, kTop, 190, kTop + face.height};
            // Clipping must be off, or ink outside the rectangle would be cut away and never
            // counted. For height 12, rows 60 to 71 are inside, while 59 counts as above and 72 as
            // below.
            DrawText8(&surface, nullptr, style, text, -1, &r, kTextNoClip);
            int above = 0, below = 0, inside = 0;
            for (int y = 0; y < 180; ++y)
                for (int x = 0; x < 200; ++x) {
                    if (surface.At(x, y) != 200) continue;
                    (y < kTop ? above : y >= kTop + face.height ? below : inside) += 1;
                }
            EXPECT_GT(inside, 0) << face.name << " " << face.height << " '" << text << "'";
            EXPECT_EQ(above + below, 0) << face.name << " " << face.height << " '" << text << "': " << above
                                        << " above, " << below << " below";
        }
    }
}

TEST(CanvasTest, NearestColourWithLowestIndexOnTies) {
    PaletteEntry p[256] = {};
    p[3] = {255, 0, 0, 0};
    p[9] = {255, 0, 0, 0};
    p[10] = {250, 250, 250, 0};
    // Entries 3 and 9 are the same red, equally far from the colour asked for, so the lower index
    // wins.
    EXPECT_EQ(PaletteMatch(p, MakeRgb(250, 10, 0)), 3);
    EXPECT_EQ(PaletteMatch(p, MakeRgb(255, 255, 255)), 10);
    // Every entry left at zero is black and matches exactly; index 0 is the first of them.
    EXPECT_EQ(PaletteMatch(p, 0), 0);

    Surface8 s(4, 4);
    Canvas8::Rectangle(s, p, Rect{0, 0, 4, 4});
    EXPECT_EQ(s.At(0, 0), 0);
    // The corner holds black's index and the inside holds 10, the entry nearest to white.
    EXPECT_EQ(s.At(1, 1), 10);
    Canvas8::SetPixelRgb(s, p, 3, 3, MakeRgb(255, 0, 0));
    Canvas8::SetPixelRgb(s, p, 9, 9, MakeRgb(255, 0, 0)); // off the surface: ignored
    EXPECT_EQ(s.At(3, 3), 3);

    // A 24-bit picture maps through its colours.
    const uint8_t bits[8] = {0, 0, 255, 250, 250, 250, 0, 0}; // one row: red, light grey
    Canvas8::Dib dib{2, 1, 24, nullptr, bits};
    // Two source pixels stretch over four columns, so column 0 shows the red one and column 3 the
    // grey one.
    ASSERT_TRUE(Canvas8::StretchDibMapped(s, p, Rect{0, 0, 4, 1}, dib, Rect{0, 0, 2, 1}));
    EXPECT_EQ(s.At(0, 0), 3);
    EXPECT_EQ(s.At(3, 0), 10);
}
