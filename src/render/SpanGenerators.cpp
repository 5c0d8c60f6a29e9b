/*
 * Fills one horizontal run of pixels with a solid colour, a colour ramp, texels or depths, in
 * 16.16 fixed point. The set-up functions turn the gradients in gSpan into fixed steps which the
 * fill functions read together with the left edge's values, so set-up has to come first. Colour
 * and depth runs step directly where that gives the same pixels as the swapped carry walk, and use
 * that walk elsewhere. DrawTestedAffineLine joins sampling, depth test and writing in a single
 * loop and declines lines outside its conditions.
 */
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/RasterMath.h"
#include "render/SpanState.h"

namespace {

// Puts the whole part of a 16.16 value in the low half and the fraction in the high half: 1.5,
// 0x00018000, becomes 0x80000001.
constexpr uint32_t SwapHalves(uint32_t v) {
    return (v << 16) | (v >> 16);
}

bool InsideTexture(int64_t u, int64_t v, int32_t pitch, int32_t height) {
    return u >= 0 && u < pitch && v >= 0 && v < height;
}

// Clamps to 0 .. limit - 1, so limit has to be at least 1.
int64_t HeldTo(int64_t value, int64_t limit) {
    return value < 0 ? 0 : (value >= limit ? limit - 1 : value);
}

} // namespace

namespace {

// The carry walk of the swapped form, pixel by pixel.
template <typename T> void StepSwappedCarries(T* out, int32_t count, uint32_t start, uint32_t step) {
    const uint32_t swappedStep = SwapHalves(step);
    // Only the fraction is advanced here, one step ahead of the whole part; its carry reaches the
    // whole part with the next pixel. Start 1.5 and step 0.75 give value 0x40000001 with carry 1,
    // then 0x00000002 with carry 1, then 0xC0000003: pixels 1, 2, 3 for 1.5, 2.25, 3.0. When the
    // low half itself overflows, as with negative steps, it spills into the fraction, and that is
    // the drift the direct path cannot reproduce.
    uint64_t sum = uint64_t{SwapHalves(start)} + (swappedStep & 0xFFFF0000u);
    uint32_t value = static_cast<uint32_t>(sum);
    uint32_t carry = static_cast<uint32_t>(sum >> 32);
    for (int32_t k = 0; k < count; ++k) {
        out[k] = static_cast<T>(value);
        sum = uint64_t{value} + swappedStep + carry;
        value = static_cast<uint32_t>(sum);
        carry = static_cast<uint32_t>(sum >> 32);
    }
}

// A rising step whose whole part never passes 0xFFFF carries only from fraction to whole part, so
// pixel k is exactly the whole part of start + k x step.
bool StepsWithoutDrift(int32_t count, uint32_t start, uint32_t step) {
    // The sum is taken in 64 bits so that overflow shows. From 0xFFFE0000 with step 0x8000, three
    // pixels end at 0xFFFF0000 and pass; five would reach 0x100000000 and fail.
    return count > 0 && static_cast<int32_t>(step) >= 0 &&
           uint64_t{start} + uint64_t{step} * static_cast<uint32_t>(count - 1) <= 0xFFFFFFFFu;
}

#if defined(__SSE2__)
// Four pixels a vector: the sums start + k x step of lanes k .. k + 3, whole parts.
__m128i WholeParts(__m128i sums) {
    return _mm_srli_epi32(sums, 16);
}

void StepWholeColours(uint8_t* out, int32_t count, uint32_t start, uint32_t step) {
    __m128i sums =
        _mm_setr_epi32(static_cast<int32_t>(start), static_cast<int32_t>(start + step),
                       static_cast<int32_t>(start + 2 * step), static_cast<int32_t>(start + 3 * step));
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(4 * step));
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        // The mask does what the cast to uint8_t does in the scalar loop: 0x0123 becomes 0x23.
        // Without it the saturating packs below would turn that value into 0xFF.
        __m128i a = _mm_and_si128(WholeParts(sums), lowByte);
        sums = _mm_add_epi32(sums, four);
        __m128i b = _mm_and_si128(WholeParts(sums), lowByte);
        sums = _mm_add_epi32(sums, four);
        __m128i c = _mm_and_si128(WholeParts(sums), lowByte);
        sums = _mm_add_epi32(sums, four);
        __m128i d = _mm_and_si128(WholeParts(sums), lowByte);
        sums = _mm_add_epi32(sums, four);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
    }
    uint32_t sum = start + static_cast<uint32_t>(k) * step;
    for (; k < count; ++k, sum += step) out[k] = static_cast<uint8_t>(sum >> 16);
}

void StepWholeDepths(uint16_t* out, int32_t count, uint32_t start, uint32_t step) {
    __m128i sums =
        _mm_setr_epi32(static_cast<int32_t>(start), static_cast<int32_t>(start + step),
                       static_cast<int32_t>(start + 2 * step), static_cast<int32_t>(start + 3 * step));
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(4 * step));
    // Signed packing keeps values below 0x8000: move the range down by half and back.
    const __m128i half32 = _mm_set1_epi32(0x8000);
    const __m128i half16 = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i a = _mm_sub_epi32(WholeParts(sums), half32);
        sums = _mm_add_epi32(sums, four);
        const __m128i b = _mm_sub_epi32(WholeParts(sums), half32);
        sums = _mm_add_epi32(sums, four);
        // Flipping the top bit undoes the subtraction: depth 0xC000 is packed as 0x4000 and comes
        // back as 0xC000.
        const __m128i depths = _mm_xor_si128(_mm_packs_epi32(a, b), half16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), depths);
    }
    uint32_t sum = start + static_cast<uint32_t>(k) * step;
    for (; k < count; ++k, sum += step) out[k] = static_cast<uint16_t>(sum >> 16);
}
#else
template <typename T> void StepWhole(T* out, int32_t count, uint32_t start, uint32_t step) {
    for (int32_t k = 0; k < count; ++k, start += step) out[k] = static_cast<T>(start >> 16);
}
void StepWholeColours(uint8_t* out, int32_t count, uint32_t start, uint32_t step) {
    StepWhole(out, count, start, step);
}
void StepWholeDepths(uint16_t* out, int32_t count, uint32_t start, uint32_t step) {
    StepWhole(out, count, start, step);
}
#endif

} // namespace

// Both paths give identical pixels when the test passes, so the choice affects speed only. An
// empty run fails the test and the carry walk then writes nothing.
void StepSwappedColours(uint8_t* out, int32_t count, uint32_t start, uint32_t step) {
    if (StepsWithoutDrift(count, start, step))
        StepWholeColours(out, count, start, step);
    else
        StepSwappedCarries(out, count, start, step);
}

void StepSwappedDepths(uint16_t* out, int32_t count, uint32_t start, uint32_t step) {
    if (StepsWithoutDrift(count, start, step))
        StepWholeDepths(out, count, start, step);
    else
        StepSwappedCarries(out, count, start, step);
}

void SampleTexels(uint8_t* out, int32_t count, const uint8_t* texels, int32_t pitch, int32_t height,
                  int64_t& u, int64_t& v, int64_t du, int64_t dv) {
    if (count <= 0) return;
    const int64_t lastU = u + (count - 1) * du, lastV = v + (count - 1) * dv;
    if (InsideTexture(u >> 16, v >> 16, pitch, height) &&
        InsideTexture(lastU >> 16, lastV >> 16, pitch, height)) {
        // Both coordinates move one way along the run, so every texel between lies inside too.
        ptrdiff_t at = static_cast<ptrdiff_t>((v >> 16) * pitch + (u >> 16));
        // The fractions sit in the top 16 bits, so a 32-bit wrap marks a carry into the next texel
        // or row. With pitch 64, du 1.5 and dv 0.25 from the origin, the index runs 0, 1, 3, 4,
        // 70: the fourth step carries in both directions and adds 65 + 1. Negative steps work too,
        // since the shift rounds down: -0.25 is -1 plus a fraction of 0.75.
        uint32_t uFraction = static_cast<uint32_t>(u) << 16, vFraction = static_cast<uint32_t>(v) << 16;
        const uint32_t uFractionStep = static_cast<uint32_t>(du) << 16;
        const uint32_t vFractionStep = static_cast<uint32_t>(dv) << 16;
        const ptrdiff_t step = static_cast<ptrdiff_t>((dv >> 16) * pitch + (du >> 16));
        const ptrdiff_t steps[2] = {step, step + pitch};
        for (int32_t k = 0; k < count; ++k) {
            out[k] = texels[at];
            const uint32_t nextV = vFraction + vFractionStep;
            const uint32_t nextU = uFraction + uFractionStep;
            at += steps[nextV < vFraction] + (nextU < uFraction);
            vFraction = nextV;
            uFraction = nextU;
        }
    } else {
        int64_t pu = u, pv = v;
        for (int32_t k = 0; k < count; ++k) {
            out[k] = texels[HeldTo(pv >> 16, height) * pitch + HeldTo(pu >> 16, pitch)];
            pu += du;
            pv += dv;
        }
    }
    // The caller's coordinates end one step past the last pixel, ready for a following run.
    u += count * du;
    v += count * dv;
}

// Returns false before any pixel or depth is written, so a declined line can still be drawn
// another way.
bool DrawTestedAffineLine() {
    const int32_t count = gSpan.x1 - gSpan.x0;
    const EdgeRecord& e = *gSpan.left;
    const int64_t u = ToFixed16Wide(e.value[kAttrU]) + gSpan.skip * gSpan.uStep;
    const int64_t v = ToFixed16Wide(e.value[kAttrV]) + gSpan.skip * gSpan.vStep;
    const int64_t du = gSpan.uStep, dv = gSpan.vStep;
    const int32_t pitch = gSpan.texPitch;
    if (count <= 0 || !InsideTexture(u >> 16, v >> 16, pitch, gSpan.texHeight) ||
        !InsideTexture((u + (count - 1) * du) >> 16, (v + (count - 1) * dv) >> 16, pitch, gSpan.texHeight))
        return false;
    float depth = e.value[kAttrDepth];
    if (gSpan.skip) depth += static_cast<float>(gSpan.skip) * gSpan.ddx[kAttrDepth];
    uint32_t z = static_cast<uint32_t>(ToFixed16Wide(depth));
    const uint32_t dz = gSpan.depthStep;
    // Depths that fall along the line have a negative step and are declined here too.
    if (!StepsWithoutDrift(count, z, dz)) return false;
    // The texel walk of SampleTexels, the whole depths of StepWholeDepths, the test of TestedWritePass.
    const uint8_t* texels = gSpan.texels;
    ptrdiff_t at = static_cast<ptrdiff_t>((v >> 16) * pitch + (u >> 16));
    uint32_t uFraction = static_cast<uint32_t>(u) << 16, vFraction = static_cast<uint32_t>(v) << 16;
    const uint32_t uFractionStep = static_cast<uint32_t>(du) << 16;
    const uint32_t vFractionStep = static_cast<uint32_t>(dv) << 16;
    const ptrdiff_t step = static_cast<ptrdiff_t>((dv >> 16) * pitch + (du >> 16));
    const ptrdiff_t steps[2] = {step, step + pitch};
    const uint8_t* seeThrough = gSpan.tables.transparency;
    uint8_t* frame = gSpan.frameRow + gSpan.x0;
    uint16_t* stored = gSpan.depthRow + gSpan.x0;
    const bool writeDepths = gSpan.flags & kPolyDepthWrite;
    for (int32_t k = 0; k < count; ++k, z += dz) {
        const uint8_t c = texels[at];
        const auto d = static_cast<uint16_t>(z >> 16);
        // Equal depth keeps the stored pixel. A nonzero table entry means the texel is drawn, zero
        // that it is left out; a left-out texel must not touch the depth either, or it would hide
        // things behind the hole.
        if (d < stored[k] && seeThrough[c]) {
            frame[k] = c;
            if (writeDepths) stored[k] = d;
        }
        const uint32_t nextV = vFraction + vFractionStep;
        const uint32_t nextU = uFraction + uFractionStep;
        at += steps[nextV < vFraction] + (nextU < uFraction);
        vFraction = nextV;
        uFraction = nextU;
    }
    return true;
}

void SetUpSpanSolid() {}

void FillSpanSolid() {
    // x1 is exclusive and must not be below x0, because the difference becomes an unsigned size.
    std::memset(gSpan.colourRow + gSpan.x0, gSpan.solidColour, static_cast<size_t>(gSpan.x1 - gSpan.x0));
}

void SetUpSpanColourRamp() {
    gSpan.colourStep = static_cast<uint32_t>(ToFixed16Wide(gSpan.ddx[kAttrColour]));
}

void FillSpanColourRamp() {
    const EdgeRecord& e = *gSpan.left;
    float value = e.value[kAttrColour];
    // The edge's value belongs skip pixels before x0, so the ramp is moved on to match the first
    // pixel written.
    if (gSpan.skip) value += static_cast<float>(gSpan.skip) * gSpan.ddx[kAttrColour];
    StepSwappedColours(gSpan.colourRow + gSpan.x0, gSpan.x1 - gSpan.x0,
                       static_cast<uint32_t>(ToFixed16Wide(value)), gSpan.colourStep);
}

bool SetUpSpanAffine() {
    // A step beyond the range, or one that is not a number, leaves the polygon undrawn.
    for (int32_t a : {kAttrU, kAttrV}) {
        for (float g : {gSpan.ddx[a], gSpan.ddy[a]}) {
            const float whole = std::floor(g);
            // The negated form matters: comparisons with NaN are false, so NaN is refused here
            // before the conversion to fixed point.
            if (!(whole >= -kTexelRange && whole <= kTexelRange)) return false;
        }
    }
    gSpan.uStep = ToFixed16(gSpan.ddx[kAttrU]);
    gSpan.vStep = ToFixed16(gSpan.ddx[kAttrV]);
    return true;
}

void FillSpanAffine() {
    const EdgeRecord& e = *gSpan.left;
    // Local copies, because SampleTexels advances its coordinates and the edge record has to stay
    // as it is.
    int64_t u = ToFixed16Wide(e.value[kAttrU]) + gSpan.skip * gSpan.uStep;
    int64_t v = ToFixed16Wide(e.value[kAttrV]) + gSpan.skip * gSpan.vStep;
    SampleTexels(gSpan.colourRow + gSpan.x0, gSpan.x1 - gSpan.x0, gSpan.texels, gSpan.texPitch,
                 gSpan.texHeight, u, v, gSpan.uStep, gSpan.vStep);
}
