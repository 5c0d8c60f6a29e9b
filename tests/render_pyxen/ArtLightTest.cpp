#include <gtest/gtest.h>

#include "render/Art.h"

namespace {

class Plain : public Art {
public:
    Art* Clone() const override { return new Plain; }
    void Draw() override {}
};

// The earlier build's drawables shade through the side's colour offset moved on by the light.
TEST(EarlierBuildArt, LightMovesTheDrawnOffsetFromTheSidesOffset) {
    Plain art;
    art.SetTeamColorOffset(3 * 1280);
    for (int32_t level = 0; level <= 4; ++level) {
        art.SetLight(level);
        EXPECT_EQ(art.m_drawOffset, 3 * 1280 + level * 256) << level;
        EXPECT_EQ(art.m_colourOffset, 3 * 1280);
    }
}

} // namespace
