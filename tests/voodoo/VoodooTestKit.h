#pragma once
// A card opened with a plain, exact-colour state (no dither, no depth, opaque, colour = iterated), and
// small helpers to draw rectangles and read pixels back.

#include "platform/voodoo/Voodoo3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vtest {

using namespace plat;

inline uint16_t Rgb565(int r, int g, int b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The window colour word for r, g, b (red in the low byte).
inline uint32_t Abgr(int r, int g, int b, int a = 0) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r);
}

inline VVertex V(float x, float y, float oow = 0.5f, float s = 0, float t = 0) {
    VVertex v;
    v.x = x;
    v.y = y;
    v.oow = oow;
    v.sow = s * oow;
    v.tow = t * oow;
    return v;
}

inline VVertex Colored(VVertex v, int r, int g, int b, int a = 255) {
    v.r = float(r);
    v.g = float(g);
    v.b = float(b);
    v.a = float(a);
    return v;
}

class CardTest : public ::testing::Test {
protected:
    Voodoo3D card;

    void SetUp() override {
        ASSERT_TRUE(card.Open());
        card.SetDither(false);
        card.SetDepthMode(DepthMode::Off);
        card.SetDepthMask(true);
        card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                             CombineOther::Iterated, false);
        card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                             CombineOther::Iterated, false);
        card.SetTextureCombine(TexCombine::Decal);
        card.SetAlphaBlend(false);
        card.SetAlphaTest(Cmp::Always);
        card.SetChromaKey(false);
        card.SetChromaValue(0xFF00FF);
        card.SetTextureFilter(TexFilter::Point);
        card.SetTextureClamp(TexClamp::Clamp, TexClamp::Clamp);
    }

    void ColorIs(CombineOther other) {
        card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant, other, false);
    }
    void AlphaIs(CombineOther other) {
        card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant, other, false);
    }

    // A quad from its four corners as two triangles (A, B, C) and (A, C, D).
    void Quad(const VVertex& a, const VVertex& b, const VVertex& c, const VVertex& d) {
        card.DrawTriangle(a, b, c);
        card.DrawTriangle(a, c, d);
    }

    // Rectangle (x0, y0)-(x1, y1) in one colour at one 1/w; texture coordinates s0..s1, t0..t1.
    void Rect(float x0, float y0, float x1, float y1, int r, int g, int b, float oow = 0.5f, float s0 = 0,
              float t0 = 0, float s1 = 0, float t1 = 0, int a = 255) {
        Quad(Colored(V(x0, y0, oow, s0, t0), r, g, b, a), Colored(V(x1, y0, oow, s1, t0), r, g, b, a),
             Colored(V(x1, y1, oow, s1, t1), r, g, b, a), Colored(V(x0, y1, oow, s0, t1), r, g, b, a));
    }

    uint16_t Back(int x, int y) const { return card.PixelAt(FrameBuffer::Back, x, y); }
    uint16_t Front(int x, int y) const { return card.PixelAt(FrameBuffer::Front, x, y); }

    int CountBack(uint16_t value) const {
        int n = 0;
        for (int y = 0; y < Voodoo3D::kHeight; ++y)
            for (int x = 0; x < Voodoo3D::kWidth; ++x) n += Back(x, y) == value;
        return n;
    }

    std::vector<uint16_t> BackImage() const {
        std::vector<uint16_t> img;
        img.reserve(size_t(Voodoo3D::kWidth) * Voodoo3D::kHeight);
        for (int y = 0; y < Voodoo3D::kHeight; ++y)
            for (int x = 0; x < Voodoo3D::kWidth; ++x) img.push_back(Back(x, y));
        return img;
    }

    // A texture of width x height texels at address, sampled with the given format.
    TexInfo Texture(uint32_t address, int lod, int aspect, TexFormat format,
                    const std::vector<uint8_t>& bytes) {
        TexInfo info;
        info.smallLod = info.largeLod = uint8_t(lod);
        info.aspect = uint8_t(aspect);
        info.format = format;
        info.data = bytes.data();
        EXPECT_TRUE(card.Tmu().DownloadMipMap(address, info));
        EXPECT_TRUE(card.SetTextureSource(address, info));
        return info;
    }

    void SetPaletteEntry(int index, int r, int g, int b) {
        const uint8_t e[4] = {uint8_t(b), uint8_t(g), uint8_t(r), 0};
        ASSERT_TRUE(card.Tmu().DownloadPalette(index, index, e));
    }
};

// The kernel paths this processor runs: every one must give the same pixels.
inline std::vector<KernelPath> AvailablePaths() {
    std::vector<KernelPath> paths{KernelPath::Baseline};
    if (Voodoo3D::BestKernelPath() == KernelPath::Avx2) paths.push_back(KernelPath::Avx2);
    return paths;
}

// The same card drawing on the parameter's number of threads.
class ThreadedCardTest : public CardTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CardTest::SetUp();
        card.SetThreadCount(GetParam());
    }
};

} // namespace vtest
