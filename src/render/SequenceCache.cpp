#include "render/Sequence.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frame/GameFile.h"
#include "frame/GameHeap.h"

namespace {

// One record of the depth-shape cache, keyed by four values.
struct CachedShape {
    int32_t a, b, c;
    float d;
    SequenceShape shape;
    CachedShape* next;
};

CachedShape* gShapeCache = nullptr;

constexpr float kDeepestShape = 1020.0f; // world width past which a shape grows no deeper
constexpr float kShapeDepthScale = 0.25f;
constexpr int32_t kZMapWordBytes = 32;

} // namespace

SequenceShape* FindSequenceShape(int32_t a, int32_t b, int32_t c, float d) {
    for (CachedShape* r = gShapeCache; r; r = r->next)
        if (r->a == a && r->b == b && r->c == c && r->d == d) return &r->shape;
    auto* r = static_cast<CachedShape*>(GameAlloc(sizeof(CachedShape)));
    if (!r) return nullptr;
    *r = CachedShape{
        a,
        b,
        c,
        d,
        SequenceShape{static_cast<int16_t>(a), static_cast<int16_t>(b), BuildSequenceShapePixels(a, b, c, d)},
        gShapeCache};
    gShapeCache = r;
    return &r->shape;
}

// A hemisphere of radius c / 2 pixels centred in the block, its height in depth steps growing with
// the world width d; 0 on and outside its rim. A shape of no radius or no depth is all rim.
uint8_t* BuildSequenceShapePixels(int32_t width, int32_t height, int32_t c, float d) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* pixels = static_cast<uint8_t*>(GameAlloc(static_cast<size_t>(width) * static_cast<size_t>(height)));
    if (!pixels) return nullptr;
    const int32_t r = c >> 1;
    const float depth = std::isfinite(d) ? std::clamp(d, 0.0f, kDeepestShape) : 0.0f;
    const float scale = r > 0 ? depth / static_cast<float>(r) * kShapeDepthScale : 0.0f;
    const float rr = static_cast<float>(r) * static_cast<float>(r);
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            const float p = std::fabs(static_cast<float>(height >> 1) - static_cast<float>(j) + 0.5f);
            const float q = std::fabs(static_cast<float>(width >> 1) - static_cast<float>(i) + 0.5f);
            const float inside = rr - (p * p + q * q);
            const float value = inside > 0.0f ? std::sqrt(inside) * scale : 0.0f;
            pixels[static_cast<size_t>(i) * width + j] = static_cast<uint8_t>(std::min(value, 255.0f));
        }
    return pixels;
}

int32_t LoadZMapSequence(const char* name, int32_t count, int16_t* values) {
    std::FILE* f = OpenGameFile(name, "r");
    if (!f) return 0;
    bool read = true;
    for (int32_t k = 0; k < count && read; ++k) {
        // Each number as a word, so that one too long for any integer is refused, not undefined.
        char word[kZMapWordBytes];
        read = std::fscanf(f, "%31s", word) == 1;
        if (!read) break;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(word, &end, 10);
        read = errno == 0 && end != word && *end == 0 && value >= INT16_MIN && value <= INT16_MAX;
        if (read) values[k] = static_cast<int16_t>(value);
    }
    std::fclose(f);
    return read ? 1 : 0;
}

void ClearSequenceCache() {
    gShapeCache = nullptr;
}

void FreeSequenceCache() {
    while (gShapeCache) {
        CachedShape* next = gShapeCache->next;
        GameFree(gShapeCache->shape.pixels);
        GameFree(gShapeCache);
        gShapeCache = next;
    }
}

int32_t SequenceCacheCount() {
    int32_t n = 0;
    for (const CachedShape* r = gShapeCache; r; r = r->next) ++n;
    return n;
}
