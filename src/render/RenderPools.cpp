/*
 * Sets up, rewinds and frees the pools the render pipeline takes its per-frame memory from, and
 * keeps the frame's list of screen rectangles. InitRenderPools has to succeed before the pools are
 * used; ResetRenderPools then makes everything taken so far available again without clearing it.
 * AddScreenRect gathers the rectangles that MarkPolygonsInScreenRects later tests a polygon list
 * against. SetPolygonListFlags gives a whole list its flags and tables, and has to run before that
 * marking, as it overwrites the bit the marking sets.
 */
#include "render/RenderPools.h"

#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"

PipelinePools gRenderPools;
FramePool<PolygonRecord> gSplitRecords;
const uint8_t* IdentityShadeTable = nullptr;
const uint8_t* ZeroRemapTable = nullptr;
int32_t gRenderPoolRefusals = 0;

namespace {

uint8_t gIdentity[256];
uint8_t gZeros[256];
ScreenRect* gRects = nullptr;
// Outside the game heap: only the software build's clipping takes from it, and the card build's heap
// stays laid out as it was.
PolygonRecord gSplitStorage[kRenderPoolSplitRecords];
int32_t gRectCount = 0;

} // namespace

void NoteRenderPoolFull(const char* pool) {
    // The count goes up on each refusal, but only the one that finds it at 0 prints;
    // ResetRenderPools arms the message again.
    if (gRenderPoolRefusals++ == 0)
        DebugPrint("render pool full (%s): the rest of the frame is dropped\n", pool);
}

// The first failed allocation returns at once, and the pools allocated before it stay so until
// FreeRenderPools.
int32_t InitRenderPools() {
    if (!gRenderPools.vertices.Allocate(kRenderPoolVertices, "vertices")) return 0;
    if (!gRenderPools.lists.Allocate(kRenderPoolPointers, "vertex lists")) return 0;
    if (!gRenderPools.pairs.Allocate(2 * kRenderPoolPairs, "pairs")) return 0;
    if (!gRenderPools.values.Allocate(kRenderPoolValues, "values")) return 0;
    gSplitRecords.start = gSplitRecords.cursor = gSplitStorage;
    gSplitRecords.end = gSplitStorage + kRenderPoolSplitRecords;
    gSplitRecords.name = "split records";
    gRects = static_cast<ScreenRect*>(GameAlloc(kScreenRectCapacity * sizeof(ScreenRect)));
    if (!gRects) return 0;
    for (int32_t i = 0; i < 256; ++i) {
        gIdentity[i] = static_cast<uint8_t>(i);
        gZeros[i] = 0;
    }
    IdentityShadeTable = gIdentity;
    ZeroRemapTable = gZeros;
    gRectCount = 0;
    return 1;
}

void FreeRenderPools() {
    gRenderPools.vertices.Free();
    gRenderPools.lists.Free();
    gRenderPools.pairs.Free();
    gRenderPools.values.Free();
    // Cleared by assignment, not by Free, because its storage is a static array that must never
    // reach GameFree.
    gSplitRecords = FramePool<PolygonRecord>{};
    GameFree(gRects);
    gRects = nullptr;
    gRectCount = 0;
}

void ResetRenderPools() {
    gRenderPools.vertices.Reset();
    gRenderPools.lists.Reset();
    gRenderPools.pairs.Reset();
    gRenderPools.values.Reset();
    gSplitRecords.Reset();
    gRectCount = 0;
    gRenderPoolRefusals = 0;
    gObjectPolygonList = nullptr;
}

void AddScreenRect(const float*, const ScreenRect& rect) {
    if (!gRects || gRectCount >= kScreenRectCapacity) return;
    if (rect.bottom < 0 || rect.top >= gScreenHeight || rect.right < 0 || rect.left >= gScreenWidth) return;
    ScreenRect kept = rect;
    if (kept.top < 0) kept.top = 0;
    if (kept.left < 0) kept.left = 0;
    // Held to the width itself, not to the last column: on a 640-wide screen, 630 to 700 becomes
    // 630 to 640.
    if (kept.bottom > gScreenHeight) kept.bottom = static_cast<int16_t>(gScreenHeight);
    if (kept.right > gScreenWidth) kept.right = static_cast<int16_t>(gScreenWidth);
    gRects[gRectCount++] = kept;
}

int32_t ScreenRectCount() {
    return gRectCount;
}
const ScreenRect* ScreenRects() {
    return gRects;
}

void MarkPolygonsInScreenRects(PolygonRecord* list) {
    for (PolygonRecord* p = list; p; p = p->next) {
        if (!(p->flags & kPolyLit)) continue;
        for (int32_t r = 0; r < gRectCount; ++r) {
            const ScreenRect& rect = gRects[r];
            // Each flag says that some corner lies on the inner side of one edge, and different
            // corners may supply them. For a rectangle from 40 to 60, corners at x = 0 and x = 100
            // set both left and right though neither is inside. A polygon can therefore be marked
            // when only its bounding box touches the rectangle.
            bool right = false, left = false, below = false, above = false;
            for (int32_t i = 0; i < p->vertexCount; ++i) {
                const int32_t x = static_cast<int32_t>(p->vertices[i]->x);
                const int32_t y = static_cast<int32_t>(p->vertices[i]->y);
                right |= x >= rect.left;
                left |= x <= rect.right;
                below |= y >= rect.top;
                above |= y <= rect.bottom;
            }
            if (right && left && below && above) {
                p->flags |= kPolyDepthWrite;
                break;
            }
        }
    }
}

uint32_t SetPolygonListFlags(uint32_t flags, const uint8_t* shadeTable, const uint8_t* remapTable,
                             PolygonRecord* list) {
    flags &= ~kPolyLayerDepth;
    if ((flags & kPolyShaded) && !shadeTable) shadeTable = IdentityShadeTable;
    if ((flags & (kPolyLayerLight | kPolyLayerRemap)) && !remapTable) remapTable = ZeroRemapTable;
    for (PolygonRecord* p = list; p; p = p->next) {
        // Only these two bits of a record survive; its others are replaced by the list's.
        p->flags = flags | (p->flags & (kPolyTransparent | kPolyFar));
        p->shadeTable = shadeTable;
        p->remapTable = remapTable;
    }
    return flags;
}
