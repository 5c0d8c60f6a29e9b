#include "render/RasterMath.h"
#include "render/SpanState.h"

namespace {

constexpr int32_t kLayerDepthUnits = 4;
constexpr uint8_t kPass = 0xFF;

void FillSecondLayerRow(int32_t count) {
    const EdgeRecord& e = *gSpan.left;
    int64_t u = ToFixed16Wide(e.value[kAttrU2]) + gSpan.skip * gSpan.u2Step;
    int64_t v = ToFixed16Wide(e.value[kAttrV2]) + gSpan.skip * gSpan.v2Step;
    SampleTexels(gSecondLayerRowBuffer + gSpan.x0, count, gSpan.texels2, gSpan.tex2Pitch, gSpan.tex2Height, u,
                 v, gSpan.u2Step, gSpan.v2Step);
}

// Each layer texel, through the remap table, picks the row of the translucency block that relights
// the span's texel.
void SecondLayerLightPass(uint8_t* colours, uint8_t* layer, int32_t count) {
    const uint8_t* remap = gSpan.remapTable;
    for (int32_t i = 0; i < count; ++i) layer[i] = remap[layer[i]];
    const uint8_t* block = gSpan.tables.translucency;
    for (int32_t i = 0; i < count; ++i) colours[i] = block ? block[layer[i] * 256 + colours[i]] : 0;
}

// Each layer texel brings the depth nearer by four units (wrapping past 0 to far).
void SecondLayerDepthPass(uint16_t* depths, const uint8_t* layer, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        depths[i] = static_cast<uint16_t>(depths[i] - kLayerDepthUnits * layer[i]);
}

void DepthTestPass(const uint16_t* depths, const uint16_t* stored, uint8_t* mask, int32_t count) {
    for (int32_t i = 0; i < count; ++i) mask[i] = depths[i] < stored[i] ? kPass : 0;
}

void TransparencyPass(const uint8_t* colours, uint8_t* mask, int32_t count, bool afterDepthTest) {
    const uint8_t* table = gSpan.tables.transparency;
    if (afterDepthTest) {
        for (int32_t i = 0; i < count; ++i) mask[i] &= table[colours[i]];
    } else {
        for (int32_t i = 0; i < count; ++i) mask[i] = table[colours[i]];
    }
}

void ShadePass(uint8_t* colours, int32_t count) {
    const uint8_t* table = gSpan.shadeTable;
    for (int32_t i = 0; i < count; ++i) colours[i] = table[colours[i]];
}

void TranslucencyPass(uint8_t* colours, const uint8_t* frame, int32_t count) {
    const uint8_t* block = gSpan.tables.translucency;
    for (int32_t i = 0; i < count; ++i) colours[i] = block ? block[colours[i] * 256 + frame[i]] : 0;
}

// The fog row changes once every four pixels, at fixed places of 16-pixel blocks counted from the
// span's start, the last short block aligned to the span's end: positions 4j .. 4j + 3 of a block
// take the row of the depth two positions before the group (the first group, the row left by the
// block before).
void DepthCuePass(uint8_t* colours, const uint16_t* depths, int32_t count) {
    const uint8_t* const* rows = gSpan.tables.fogRows;
    if (!rows || count <= 0) return;
    int32_t pending = depths[0] >> 8;
    const uint8_t* row = rows[pending];
    const int32_t fullBlocks = (count - 1) / kRunLength;
    const int32_t tail = count - fullBlocks * kRunLength;
    int32_t i = 0;
    for (int32_t block = 0; block <= fullBlocks; ++block) {
        const int32_t first = block < fullBlocks ? 0 : kRunLength - tail;
        for (int32_t position = first; position < kRunLength; ++position, ++i) {
            if (row) colours[i] = row[colours[i]];
            if ((position & 3) == 1) pending = depths[i + 1] >> 8;
            if ((position & 3) == 3) row = rows[pending];
        }
    }
}

void MaskedWritePass(const uint8_t* colours, const uint8_t* mask, uint8_t* frame, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (mask[i]) frame[i] = colours[i];
}

void DepthWritePass(const uint16_t* depths, const uint8_t* mask, uint16_t* stored, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (mask[i]) stored[i] = depths[i];
}

// The depth test, the see-through test, the masked write and the depth write of a polygon with no
// other pass (models and sprites, 0x119), in one walk: each pixel's result is the chain's.
void TestedWritePass(const uint8_t* colours, const uint16_t* depths, uint8_t* frame, uint16_t* stored,
                     int32_t count, bool writeDepths) {
    const uint8_t* table = gSpan.tables.transparency;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t c = colours[i];
        const uint16_t z = depths[i];
        if (z < stored[i] && table[c]) {
            frame[i] = c;
            if (writeDepths) stored[i] = z;
        }
    }
}

} // namespace

void PrepareSpanPasses() {
    const uint32_t flags = gSpan.flags;
    if (!(flags & kRunsPasses)) return;
    const int32_t x0 = gSpan.x0, count = gSpan.x1 - gSpan.x0;
    if (count <= 0) return;
    // The depth test and the see-through test write the mask buffer; without them every pixel passes.
    const uint8_t* mask = ((flags & kUsesMaskBuffer) ? gMaskRowBuffer : gAllPassMask.data()) + x0;
    uint8_t* colours = gSpan.colourRow + x0;
    uint16_t* depths = gSpan.zRow + x0;
    if (flags & kHasSecondLayer) {
        FillSecondLayerRow(count);
        if (flags & kPolyLayerLight)
            SecondLayerLightPass(colours, gSecondLayerRowBuffer + x0, count);
        else
            SecondLayerDepthPass(depths, gSecondLayerRowBuffer + x0, count);
    }
    if ((flags & (kRunsPasses | kHasSecondLayer)) == kTestedWriteFlags) {
        TestedWritePass(colours, depths, gSpan.frameRow + x0, gSpan.depthRow + x0, count,
                        flags & kPolyDepthWrite);
        return;
    }
    if (flags & kPolyDepthTest) DepthTestPass(depths, gSpan.depthRow + x0, gMaskRowBuffer + x0, count);
    if (flags & kPolyTransparent)
        TransparencyPass(colours, gMaskRowBuffer + x0, count, flags & kPolyDepthTest);
    if (flags & kPolyShaded) ShadePass(colours, count);
    if (flags & kPolyTranslucent) TranslucencyPass(colours, gSpan.frameRow + x0, count);
    if (flags & kPolyFar) DepthCuePass(colours, depths, count);
    if (flags & kColoursToRowBuffer) MaskedWritePass(colours, mask, gSpan.frameRow + x0, count);
    if ((flags & kPolyDepthWrite) && (flags & kDepthsToRowBuffer))
        DepthWritePass(depths, mask, gSpan.depthRow + x0, count);
}
