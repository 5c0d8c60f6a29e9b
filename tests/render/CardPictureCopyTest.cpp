// The front end's pictures over a mission's 3D view reach the card's back buffer through the copy the
// card's display installs: keyed pictures leave their magenta pixels out, others are copied whole.
#include <gtest/gtest.h>

#include <vector>

#include "CardImages.h"
#include "frame/CardImageCopy.h"
#include "render/CardPictureCopy.h"

namespace {

using card_images::CardImageTest;
using card_images::kMagenta;

class CardPictureCopyTest : public CardImageTest {
protected:
    void TearDown() override {
        RemoveCardPictureCopy();
        CardImageTest::TearDown();
    }
};

TEST_F(CardPictureCopyTest, PicturesReachTheBackBufferKeyedAsTheyAre) {
    EXPECT_EQ(GetCardImageCopy(), nullptr);
    InstallCardPictureCopy();
    const CardImageCopy copy = GetCardImageCopy();
    ASSERT_NE(copy, nullptr);

    // A 16 x 8 picture in rows 20 apart, its left half magenta.
    constexpr int32_t kPitch = 20;
    std::vector<uint8_t> image(kPitch * 8, 5);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) image[y * kPitch + x] = kMagenta;
    const CardImage picture{kPitch, 8, image.data()};

    EXPECT_TRUE(copy(ScreenBox{0, 0, 16, 8}, ScreenBox{100, 100, 116, 108}, picture, 0.5f, true));
    EXPECT_EQ(At(103, 104), 0) << "a keyed picture's magenta is left out";
    EXPECT_EQ(At(112, 104), Palette565(5));
    EXPECT_EQ(At(116, 104), 0);

    EXPECT_TRUE(copy(ScreenBox{0, 0, 16, 8}, ScreenBox{200, 100, 216, 108}, picture, 0.5f, false));
    EXPECT_EQ(At(203, 104), Palette565(kMagenta)) << "an opaque picture is copied whole";
    EXPECT_EQ(At(212, 104), Palette565(5));

    // The card keys magenta again for everything after the opaque copy.
    EXPECT_TRUE(copy(ScreenBox{0, 0, 8, 8}, ScreenBox{300, 100, 308, 108}, picture, 0.5f, true));
    EXPECT_EQ(At(303, 104), 0);

    RemoveCardPictureCopy();
    EXPECT_EQ(GetCardImageCopy(), nullptr);
}

TEST_F(CardPictureCopyTest, AClosedCardRefusesTheCopy) {
    InstallCardPictureCopy();
    std::vector<uint8_t> image(64, 5);
    CloseGlideWindow();
    EXPECT_FALSE(GetCardImageCopy()(ScreenBox{0, 0, 8, 8}, ScreenBox{0, 0, 8, 8},
                                    CardImage{8, 8, image.data()}, 0.5f, false));
}

} // namespace
