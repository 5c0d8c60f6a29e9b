#include "render/Sequence.h"

namespace {

// One record of the depth-shape cache, keyed by four values.
struct CachedShape {
    int32_t a, b, c;
    float d;
    SequenceShape shape;
    CachedShape* next;
};

CachedShape* gShapeCache = nullptr;

} // namespace

SequenceShape* FindSequenceShape(int32_t a, int32_t b, int32_t c, float d) {
    for (CachedShape* r = gShapeCache; r; r = r->next)
        if (r->a == a && r->b == b && r->c == c && r->d == d) return &r->shape;
    auto* r = static_cast<CachedShape*>(GameAlloc(sizeof(CachedShape)));
    if (!r) return nullptr;
    *r = CachedShape{
        a, b, c, d, SequenceShape{static_cast<int16_t>(a), static_cast<int16_t>(b), nullptr}, gShapeCache};
    gShapeCache = r;
    return &r->shape;
}

uint8_t* BuildSequenceShapePixels(int32_t, int32_t, int32_t, float) {
    // Depth shapes are the software rasterizer's; the card has no use for them.
    return nullptr;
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
