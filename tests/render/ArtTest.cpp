/*
 * Checks the state of a new Art, and that SetTeamColors puts the caller's pointer in both colour
 * fields, where a clone finds it too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "render/Art.h"

namespace {

class TestArt : public Art {
public:
    Art* Clone() const override { return new TestArt(*this); }
    void Draw() override {}
};

} // namespace

TEST(Art, NewDrawableStandsAtTheOriginWithNoColoursAndNoFlags) {
    TestArt art;
    const Matrix34 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    // memcmp compares bytes, so a -0.0 in the matrix would fail although it equals 0.
    EXPECT_EQ(std::memcmp(&art.m_modelMatrix, &identity, sizeof identity), 0);
    EXPECT_EQ(art.m_colours, nullptr);
    EXPECT_EQ(art.m_drawColours, nullptr);
    EXPECT_EQ(art.m_drawFlags, 0);
}

TEST(Art, SettingColoursTwiceKeepsTheSecondRecordInBothPointersAndLightChangesNothing) {
    // The Art keeps the address and not the four bytes, so the array must outlive it.
    const uint8_t first[4] = {1, 2, 3, 4}, second[4] = {10, 15, 10, 15};
    Art* art = new TestArt;
    art->SetTeamColors(first);
    art->SetTeamColors(second);
    art->SetLight(3);
    EXPECT_EQ(art->m_colours, second);
    EXPECT_EQ(art->m_drawColours, second);
    EXPECT_EQ(art->m_drawOffset, 0);
    Art* copy = art->Clone();
    EXPECT_EQ(copy->m_drawColours, second);
    delete copy;
    delete art;
}
