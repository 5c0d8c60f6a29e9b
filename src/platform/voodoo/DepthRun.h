#pragma once
// The W-buffer test for a run of up to 16 pixels with no depth bias: each pixel's 16-bit depth value
// and a mask of the pixels that pass. The SSE2 form computes exactly what the scalar one does (tests
// hold them to it); the scalar one stands wherever SSE2 is missing.

#include "platform/voodoo/PixelOps.h"

#include <cstdint>

namespace plat::pixel {

constexpr int kDepthRunMax = 16;

// w is the first pixel's 1/w in 16.32, dwdx its step; dp the stored depths of the n pixels (1..16).
// Fills dzs[0..n) and returns bit i set where pixel i passes. The SSE2 form works in whole groups of
// four: it may read the stored depths and fill dzs up to the next multiple of four past n (the
// buffers' rows are padded for it; see RasterState).
inline uint32_t DepthRunScalar(int64_t w, int64_t dwdx, int n, const uint16_t* dp, CmpWindow win,
                               uint16_t* dzs) {
    uint32_t live = 0;
    for (int i = 0; i < n; ++i, w += dwdx) {
        const uint32_t dz = EncodeW(w);
        dzs[i] = static_cast<uint16_t>(dz);
        live |= uint32_t((static_cast<uint32_t>(dp[i] - int(dz) - win.lo) & 0x1FFFFu) <= win.len) << i;
    }
    return live;
}

#if defined(__SSE2__)
// Four pixels' depth values, one per 32-bit lane, from their 1/w in two pairs of 64-bit lanes. The
// fraction f is turned into a float exactly (below 2^24 as it is, above with its low 8 bits dropped,
// which lie below the 12 bits kept): the float's exponent is then 31 - leading zeros (less 8 for the
// shifted ones) and the top 12 bits of its mantissa are the bits after the leading one, so
// (lz << 12) | ~mantissa is one subtraction from the float's upper bits.
PLAT_PIXEL_INLINE __m128i EncodeWQuad(__m128i w01, __m128i w23) {
    const __m128i f = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(w01), _mm_castsi128_ps(w23), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i high = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(w01), _mm_castsi128_ps(w23), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i narrow = _mm_cmpeq_epi32(_mm_srli_epi32(f, 24), zero); // f < 2^24
    const __m128i g = _mm_or_si128(_mm_and_si128(narrow, f), _mm_andnot_si128(narrow, _mm_srli_epi32(f, 8)));
    const __m128i upper = _mm_srli_epi32(_mm_castps_si128(_mm_cvtepi32_ps(g)), 11);
    __m128i out = _mm_sub_epi32(_mm_set1_epi32(0x9EFFF), upper);
    out = _mm_sub_epi32(out, _mm_andnot_si128(narrow, _mm_set1_epi32(0x8000)));
    // Below 2^16 of fraction: the farthest value (every bit set, then cut to 16 bits).
    out = _mm_and_si128(_mm_or_si128(out, _mm_cmpeq_epi32(_mm_srli_epi32(f, 16), zero)),
                        _mm_set1_epi32(0xFFFF));
    // Any of the 16 integer bits set: the nearest.
    return _mm_and_si128(out, _mm_cmpeq_epi32(_mm_and_si128(high, _mm_set1_epi32(0xFFFF)), zero));
}

PLAT_PIXEL_INLINE uint32_t DepthRunSse2(int64_t w, int64_t dwdx, int n, const uint16_t* dp, CmpWindow win,
                                        uint16_t* dzs) {
    uint32_t live = 0;
    int i = 0;
    // Lane values wrap exactly as the scalar sums do (two's complement, 64 bits).
    const uint64_t uw = static_cast<uint64_t>(w), ud = static_cast<uint64_t>(dwdx);
    __m128i w01 = _mm_set_epi64x(static_cast<int64_t>(uw + ud), w);
    __m128i w23 = _mm_set_epi64x(static_cast<int64_t>(uw + 3 * ud), static_cast<int64_t>(uw + 2 * ud));
    const __m128i step4 = _mm_set1_epi64x(static_cast<int64_t>(4 * ud));
    const __m128i lo = _mm_set1_epi32(win.lo), len = _mm_set1_epi32(static_cast<int>(win.len));
    const __m128i mask17 = _mm_set1_epi32(0x1FFFF), bias16 = _mm_set1_epi32(0x8000);
    const __m128i zero = _mm_setzero_si128();
    for (; i < n; i += 4) {
        const __m128i z = EncodeWQuad(w01, w23);
        w01 = _mm_add_epi64(w01, step4);
        w23 = _mm_add_epi64(w23, step4);
        // Signed saturation would clip 0xFFFF: pack the values shifted down by 2^15 and shift back.
        const __m128i zb = _mm_sub_epi32(z, bias16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dzs + i),
                         _mm_xor_si128(_mm_packs_epi32(zb, zb), _mm_set1_epi16(-0x8000)));
        const __m128i b = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp + i)), zero);
        const __m128i d = _mm_and_si128(_mm_sub_epi32(_mm_sub_epi32(b, z), lo), mask17);
        const int fail = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d, len)));
        live |= uint32_t(~fail & 0xF) << i;
    }
    return live & ((2u << (n - 1)) - 1);
}
#endif

#if defined(PLAT_PIXEL_AVX2)
// The SSE2 form eight pixels at a time: the same encoding and test on eight 32-bit lanes. It may read
// the stored depths and fill dzs up to the next multiple of eight past n.
PLAT_PIXEL_AVX2_FN uint32_t DepthRunAvx2(int64_t w, int64_t dwdx, int n, const uint16_t* dp, CmpWindow win,
                                         uint16_t* dzs) {
    uint32_t live = 0;
    const uint64_t uw = static_cast<uint64_t>(w), ud = static_cast<uint64_t>(dwdx);
    auto at = [uw, ud](uint64_t k) { return static_cast<int64_t>(uw + k * ud); };
    __m256i w0123 = _mm256_set_epi64x(at(3), at(2), at(1), at(0));
    __m256i w4567 = _mm256_set_epi64x(at(7), at(6), at(5), at(4));
    const __m256i step8 = _mm256_set1_epi64x(static_cast<int64_t>(8 * ud));
    const __m256i lo = _mm256_set1_epi32(win.lo), len = _mm256_set1_epi32(static_cast<int>(win.len));
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 8) {
        // The low and high halves of the eight values in pixel order (the shuffle works within each
        // half of the register, giving pixels 0 1 4 5 | 2 3 6 7).
        const __m256i f = _mm256_permute4x64_epi64(
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(w0123), _mm256_castsi256_ps(w4567),
                                                  _MM_SHUFFLE(2, 0, 2, 0))),
            _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i high = _mm256_permute4x64_epi64(
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(w0123), _mm256_castsi256_ps(w4567),
                                                  _MM_SHUFFLE(3, 1, 3, 1))),
            _MM_SHUFFLE(3, 1, 2, 0));
        w0123 = _mm256_add_epi64(w0123, step8);
        w4567 = _mm256_add_epi64(w4567, step8);
        // EncodeWQuad's steps.
        const __m256i narrow = _mm256_cmpeq_epi32(_mm256_srli_epi32(f, 24), zero);
        const __m256i g = _mm256_blendv_epi8(_mm256_srli_epi32(f, 8), f, narrow);
        const __m256i upper = _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(g)), 11);
        __m256i z = _mm256_sub_epi32(_mm256_set1_epi32(0x9EFFF), upper);
        z = _mm256_sub_epi32(z, _mm256_andnot_si256(narrow, _mm256_set1_epi32(0x8000)));
        z = _mm256_and_si256(_mm256_or_si256(z, _mm256_cmpeq_epi32(_mm256_srli_epi32(f, 16), zero)),
                             _mm256_set1_epi32(0xFFFF));
        z = _mm256_and_si256(z, _mm256_cmpeq_epi32(_mm256_and_si256(high, _mm256_set1_epi32(0xFFFF)), zero));
        // Unsigned packing keeps 0..0xFFFF whole; it too works within halves (0-3 | 4-7).
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(z, z), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dzs + i), _mm256_castsi256_si128(packed));
        const __m256i b = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i)));
        const __m256i d =
            _mm256_and_si256(_mm256_sub_epi32(_mm256_sub_epi32(b, z), lo), _mm256_set1_epi32(0x1FFFF));
        const int fail = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(d, len)));
        live |= uint32_t(~fail & 0xFF) << i;
    }
    return live & ((2u << (n - 1)) - 1);
}
#endif

// Copies src[i] to dst[i] for the i < n whose bit is set in mask; the others keep their value.
inline void StoreMaskedScalar(uint16_t* dst, const uint16_t* src, uint32_t mask, int n) {
    for (int i = 0; i < n; ++i) {
        if ((mask >> i) & 1) dst[i] = src[i];
    }
}

PLAT_PIXEL_INLINE void StoreMasked(uint16_t* dst, const uint16_t* src, uint32_t mask, int n) {
#if defined(__SSE2__)
    int i = 0;
    const __m128i bits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    for (; i + 8 <= n; i += 8) {
        const uint32_t m = (mask >> i) & 0xFF;
        if (m == 0) continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (m == 0xFF) {
            _mm_storeu_si128(d, s);
            continue;
        }
        const __m128i sel =
            _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<int16_t>(m)), bits), bits);
        const __m128i old = _mm_loadu_si128(d);
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(sel, s), _mm_andnot_si128(sel, old)));
    }
    StoreMaskedScalar(dst + i, src + i, mask >> i, n - i);
#else
    StoreMaskedScalar(dst, src, mask, n);
#endif
}

PLAT_PIXEL_INLINE uint32_t DepthRun(int64_t w, int64_t dwdx, int n, const uint16_t* dp, CmpWindow win,
                                    uint16_t* dzs) {
#if defined(__SSE2__)
    return DepthRunSse2(w, dwdx, n, dp, win, dzs);
#else
    return DepthRunScalar(w, dwdx, n, dp, win, dzs);
#endif
}

} // namespace plat::pixel
