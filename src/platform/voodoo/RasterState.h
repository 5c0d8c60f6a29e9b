#pragma once
// The card's state flattened for the pixel loops: what each span needs, resolved once per change of
// state rather than per pixel. Colours inside are 0xAARRGGBB.

#include "platform/voodoo/TextureMemory.h"
#include "platform/voodoo/VoodooTypes.h"

#include <cstddef>
#include <cstdint>

namespace plat {

// A comparison function as a window of differences (see pixel::WindowOf).
struct CmpWindow {
    int lo = 0;
    uint32_t len = 0;
};

// The alpha combine reduced to a plain pick where it is one, else the full equation.
enum class AlphaSource : uint8_t { Combine, Iterated, Texture, Constant, Zero };

struct RasterState {
    uint16_t* color = nullptr; // back buffer
    uint16_t* depth = nullptr;
    // Pixels per row of both buffers. At least width + 16: the pixel loops may read (never write) a
    // few pixels past the end of a span.
    int stride = 0;
    int width = 0;
    int height = 0;

    DepthMode depthMode = DepthMode::Off;
    Cmp depthCmp = Cmp::Less;
    CmpWindow depthWindow{1, 65534};
    bool depthWrite = false;
    int bias = 0;

    CombineUnit colorUnit;
    CombineUnit alphaUnit;
    uint32_t constant = 0;
    bool blend = false;
    Cmp alphaCmp = Cmp::Always;
    CmpWindow alphaWindow{0, 131071};
    int alphaRef = 0;
    AlphaSource alphaSource = AlphaSource::Combine;
    bool needAlpha = false; // blending or an alpha test reads the combined alpha
    bool chroma = false;
    uint32_t chromaRgb = 0;
    bool dither = false;

    // Texture: fetched only when the combine reads it and the texture unit hands it on.
    bool textured = false;
    const uint8_t* texBase = nullptr;
    TexFormat format = TexFormat::P8;
    int wShift = 0;
    int wMask = 0;
    int hMask = 0;
    float scale = 0; // s and t units to 1/256 texel: the larger side in texels
    bool bilinear = false;
    bool wrapS = false;
    bool wrapT = false;
    int sAnd = -1; // wMask when wrapping, else all ones
    int tAnd = -1;
    const uint32_t* palette = nullptr;
    const NccTable* ncc = nullptr;
    // Derived from the palette and the key: each entry in 16-bit lanes (for filtering), and as the
    // finished 565 pixel with bit 16 set where the entry is the chroma key.
    const uint64_t* paletteLanes = nullptr;
    const uint32_t* palette565Key = nullptr;
    // The bound level decoded through palette565Key, texel by texel: set for the loops that write
    // palette pixels straight (see DirectTexels), else null.
    const uint32_t* direct565Key = nullptr;
};

// Division rounding toward minus and plus infinity, for d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

// One horizontal run of pixels [x0, x1) on row y with its iterators at the first pixel's centre and
// their steps per pixel. Colours carry 12 fraction bits, w is 1/w in 16.32 fixed point.
struct SpanIn {
    int x0 = 0, x1 = 0, y = 0;
    int64_t r = 0, g = 0, b = 0, a = 0;
    int64_t drdx = 0, dgdx = 0, dbdx = 0, dadx = 0;
    int64_t w = 0, dwdx = 0;
    float oow = 0, doowdx = 0;
    float s = 0, dsdx = 0;
    float t = 0, dtdx = 0;
};

// A triangle ready for the row walk: its three edges on the 1/16-pixel grid, the rows it covers and
// its attribute planes, given at the centre of pixel (originX, rowFirst) with steps per pixel in x
// and per row in y.
struct TriSetup {
    struct Edge {
        int64_t x0 = 0, y0 = 0, dx = 0, dy = 1; // dy > 0 wherever the edge is used
    };
    Edge longEdge, upper, lower;
    bool longOnLeft = false;
    int rowFirst = 0, rowMid = 0, rowEnd = 0;
    int drawFirst = 0, drawEnd = 0; // the rows drawn: all of them, or those inside a band
    int originX = 0;
    int64_t r = 0, g = 0, b = 0, a = 0, w = 0;
    int64_t drdy = 0, dgdy = 0, dbdy = 0, dady = 0, dwdy = 0;
    double oow = 0, s = 0, t = 0;
    double doowdx = 0, dsdx = 0, dtdx = 0;
    double doowdy = 0, dsdy = 0, dtdy = 0;
    SpanIn step; // the per-pixel steps (x0, x1, y and start values unused)
};

using SpanFn = void (*)(const RasterState&, const SpanIn&);
using TriFn = void (*)(const RasterState&, const TriSetup&);

// The kernels the pixel loops are built from: the build's own (SSE2 on x86-64, plain code elsewhere)
// or AVX2. Every path gives the same pixels.
enum class KernelPath : uint8_t { Baseline, Avx2 };

struct PixelLoops {
    SpanFn span = nullptr;
    TriFn triangle = nullptr;
};

} // namespace plat
