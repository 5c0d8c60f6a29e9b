// The W-buffer: the 16-bit encoding of 1/w, depth functions, bias, and the compare-to-bias clear that
// the mission frame begins with.

#include "VoodooTestKit.h"

#include <cmath>

namespace vtest {
namespace {

const uint16_t kRed = Rgb565(255, 0, 0);
const uint16_t kGreen = Rgb565(0, 255, 0);
const uint16_t kBlue = Rgb565(0, 0, 255);
const uint32_t kFog = 0xAF9471; // red 0x71, green 0x94, blue 0xAF
const uint16_t kFog565 = Rgb565(0x71, 0x94, 0xAF);

class Depth : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        card.SetDepthMode(DepthMode::WBuffer);
        card.SetDepthFunction(Cmp::Always);
        card.SetDepthMask(true);
        card.Clear(kFog, 0, 0xFFFF);
    }

    uint16_t EncodedAt(float oow) {
        card.SetDepthFunction(Cmp::Always);
        card.DrawPoint(Colored(V(3, 3, oow), 1, 1, 1));
        return card.DepthAt(3, 3);
    }

    // The frame's view clear: every pixel not at the overlay's depth gets the fog colour and the
    // farthest depth, from a quad at 1/w 65536 tested against the bias.
    void ClearView() {
        card.SetAlphaBlend(false);
        card.SetTextureCombine(TexCombine::Zero);
        card.SetDepthMode(DepthMode::WBufferCompareToBias);
        card.SetDepthFunction(Cmp::NotEqual);
        card.SetDepthBias(0);
        card.SetDepthMask(true);
        card.SetColorCombine(CombineFn::Local, CombineFactor::Zero, CombineLocal::Constant,
                             CombineOther::Constant, false);
        card.SetConstantColor(kFog);
        Rect(0, 0, 640, 480, 0, 0, 0, 65536.0f);
        card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                             CombineOther::Iterated, false);
        card.SetTextureCombine(TexCombine::Decal);
        card.SetDepthMode(DepthMode::WBuffer);
    }
};

TEST_F(Depth, EncodesOneOverWNearestSmallest) {
    struct Case {
        float oow;
        uint16_t encoded;
    } cases[] = {
        {1.0f, 0x0000},  {2.0f, 0x0000}, {0.5f, 0x0FFF},     {0.25f, 0x1FFF}, {0.01f, 0x6B85},
        {1e-6f, 0xFFFF}, {0.0f, 0xFFFF}, {65536.0f, 0xFFFF}, // 2^48 in 16.32 has no visible bit: the farthest
                                                             // value, not the nearest
    };
    for (const auto& c : cases) EXPECT_EQ(EncodedAt(c.oow), c.encoded) << c.oow;

    uint16_t last = 0;
    for (double oow = 1.0; oow > 1e-5; oow *= 0.97) {
        const uint16_t e = EncodedAt(float(oow));
        ASSERT_GE(e, last) << oow;
        last = e;
    }
}

TEST_F(Depth, FunctionsCompareIncomingAgainstStored) {
    enum Result { Drawn, Kept };
    struct Case {
        Cmp cmp;
        float oow; // the stored surface is at 0.01
        Result result;
    } cases[] = {
        {Cmp::Less, 0.02f, Drawn},   {Cmp::Less, 0.01f, Kept},     {Cmp::Less, 0.005f, Kept},
        {Cmp::LEqual, 0.01f, Drawn}, {Cmp::LEqual, 0.005f, Kept},  {Cmp::Greater, 0.005f, Drawn},
        {Cmp::Greater, 0.02f, Kept}, {Cmp::Always, 0.005f, Drawn}, {Cmp::Never, 0.02f, Kept},
        {Cmp::Equal, 0.01f, Drawn},  {Cmp::NotEqual, 0.01f, Kept}, {Cmp::GEqual, 0.01f, Drawn},
    };
    for (const auto& c : cases) {
        card.SetDepthFunction(Cmp::Always);
        Rect(0, 0, 16, 16, 0, 0, 255, 0.01f);
        card.SetDepthFunction(c.cmp);
        Rect(0, 0, 16, 16, 0, 255, 0, c.oow);
        EXPECT_EQ(Back(8, 8), c.result == Drawn ? kGreen : kBlue) << int(c.cmp) << " " << c.oow;
    }
}

TEST_F(Depth, BiasLetsADecalWinOverItsGround) {
    struct Case {
        float oow;
        int16_t bias;
        Cmp cmp;
        bool shows;
    } cases[] = {
        {0.01f, 0, Cmp::Less, false},     {0.01f, -512, Cmp::Less, true},   {0.0099f, 0, Cmp::Less, false},
        {0.0099f, -512, Cmp::Less, true}, {0.01f, -100, Cmp::LEqual, true}, {0.01f, 100, Cmp::LEqual, false},
        {0.02f, 32767, Cmp::Less, false}, // pushed far behind the ground
        {1.0f, -512, Cmp::Less, true},    // clamped at the nearest value, not wrapped to far
    };
    for (const auto& c : cases) {
        card.SetDepthBias(0);
        card.SetDepthFunction(Cmp::Always);
        Rect(0, 0, 16, 16, 0, 0, 255, 0.01f);
        const uint16_t ground = card.DepthAt(8, 8);
        card.SetDepthBias(c.bias);
        card.SetDepthFunction(c.cmp);
        card.SetDepthMask(false);
        Rect(0, 0, 16, 16, 255, 0, 0, c.oow);
        card.SetDepthMask(true);
        EXPECT_EQ(Back(8, 8), c.shows ? kRed : kBlue) << c.oow << " bias " << c.bias;
        EXPECT_EQ(card.DepthAt(8, 8), ground) << "no depth write with the mask off";
    }
}

TEST_F(Depth, CompareToBiasClearKeepsOverlayAndLets3DShowBeneathIt) {
    // Last frame's 3D picture everywhere, then a HUD overlay along the top at 1/w 1.
    card.SetDepthFunction(Cmp::Always);
    Rect(0, 0, 640, 480, 0, 0, 255, 0.02f);
    Rect(0, 0, 640, 100, 255, 0, 0, 1.0f);

    ClearView();
    EXPECT_EQ(Back(320, 50), kRed);
    EXPECT_EQ(card.DepthAt(320, 50), 0);
    EXPECT_EQ(Back(320, 300), kFog565);
    EXPECT_EQ(card.DepthAt(320, 300), 0xFFFF);

    // This frame's 3D polygon, far away, over the whole screen.
    card.SetDepthFunction(Cmp::Less);
    Rect(0, 0, 640, 480, 0, 255, 0, 0.01f);
    EXPECT_EQ(Back(320, 300), kGreen);
    EXPECT_EQ(Back(320, 99), kRed);
    EXPECT_EQ(Back(320, 100), kGreen);
    EXPECT_EQ(CountBack(kRed), 640 * 100);
}

TEST_F(Depth, FrontDotPassesFartherDepthAndLeavesIt) {
    card.SetDepthFunction(Cmp::Always);
    Rect(0, 0, 32, 32, 0, 0, 255, 0.01f);
    const uint16_t before = card.DepthAt(5, 5);
    card.SetDepthFunction(Cmp::LEqual);
    card.SetDepthMask(false);
    card.DrawLine(Colored(V(5, 5, 1.0f), 0, 255, 0), Colored(V(5, 6, 1.0f), 0, 255, 0));
    EXPECT_EQ(Back(5, 5), kGreen);
    EXPECT_EQ(Back(5, 6), kBlue);
    EXPECT_EQ(card.DepthAt(5, 5), before);
}

TEST_F(Depth, ClearHonoursTheDepthMask) {
    card.SetDepthMask(false);
    card.Clear(0, 0, 0x1234);
    EXPECT_EQ(card.DepthAt(0, 0), 0xFFFF);
    card.SetDepthMask(true);
    card.Clear(0, 0, 0x1234);
    EXPECT_EQ(card.DepthAt(639, 479), 0x1234);
    EXPECT_EQ(Back(639, 479), 0);
}

} // namespace
} // namespace vtest
