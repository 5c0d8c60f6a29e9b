#pragma once
// Words the renderer speaks to the software 3D card: comparison functions, depth modes, the combine
// unit's terms, texture formats and the vertex record. The numeric values of TexFormat, the level of
// detail and aspect codes are those that texture files and the texture manager's records store.

#include <cstdint>

namespace plat {

enum class Cmp : uint8_t { Never, Less, Equal, LEqual, Greater, NotEqual, GEqual, Always };

enum class DepthMode : uint8_t {
    Off,
    WBuffer,
    // Tests the bias value, not the pixel's depth, against the buffer, and writes the pixel's depth.
    WBufferCompareToBias,
};

// out = func(factor, local, other), clamped to 0..255, then inverted when asked.
enum class CombineFn : uint8_t {
    Zero,
    Local,
    LocalAlpha,
    ScaleOther,
    ScaleOtherAddLocal,
    ScaleOtherAddLocalAlpha,
    ScaleOtherMinusLocal,
    ScaleOtherMinusLocalAddLocal,
    ScaleOtherMinusLocalAddLocalAlpha,
    MinusLocalAddLocal,
    MinusLocalAddLocalAlpha,
};

enum class CombineFactor : uint8_t {
    Zero,
    Local,
    OtherAlpha,
    LocalAlpha,
    TextureAlpha,
    One,
    OneMinusLocal,
    OneMinusOtherAlpha,
    OneMinusLocalAlpha,
    OneMinusTextureAlpha,
};

enum class CombineLocal : uint8_t { Iterated, Constant };
enum class CombineOther : uint8_t { Iterated, Texture, Constant };

struct CombineUnit {
    CombineFn fn = CombineFn::ScaleOther;
    CombineFactor factor = CombineFactor::One;
    CombineLocal local = CombineLocal::Iterated;
    CombineOther other = CombineOther::Iterated;
    bool invert = false;
};

// What the texture unit hands on: the texel itself (decal) or nothing at all.
enum class TexCombine : uint8_t { Decal, Zero };

enum class TexFormat : uint8_t {
    Rgb332 = 0,
    Yiq422 = 1,
    Alpha8 = 2,
    Intensity8 = 3,
    AlphaIntensity44 = 4,
    P8 = 5,
    Argb8332 = 8,
    Ayiq8422 = 9,
    Rgb565 = 10,
    Argb1555 = 11,
    Argb4444 = 12,
    AlphaIntensity88 = 13,
    Ap88 = 14,
};

// Level of detail code 0 is 256 texels on the larger side, 8 is 1. Aspect 0 = 8x1 (width x height),
// 3 = 1x1, 6 = 1x8.
struct TexInfo {
    uint8_t smallLod = 0;
    uint8_t largeLod = 0;
    uint8_t aspect = 3;
    TexFormat format = TexFormat::P8;
    const void* data = nullptr;
};

enum class TexFilter : uint8_t { Point, Bilinear };
enum class TexClamp : uint8_t { Clamp, Wrap };

// Screen position (pixels, origin upper left), colour and alpha 0..255, 1/w, and the texture
// coordinates already multiplied by 1/w (s and t run 0..256 over the texture's larger side).
struct VVertex {
    float x = 0, y = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float oow = 0;
    float sow = 0, tow = 0;
};

enum class FrameBuffer : uint8_t { Front, Back };
enum class FrameAccess : uint8_t { ReadOnly, WriteOnly };

struct FrameView {
    uint16_t* px = nullptr;
    int strideBytes = 0;
};

} // namespace plat
