#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "render/PolygonRecord.h"

// A per-frame bump pool of fixed size. Take hands out n slots, or none when they do not fit: the
// caller then drops what it was making, and the frame's one report of a full pool is given.
template <class T> struct FramePool {
    T* start = nullptr;
    T* cursor = nullptr;
    T* end = nullptr;
    const char* name = "";

    T* Take(int32_t n);
    // Takes room for count records from the game heap; false when the heap has none.
    bool Allocate(int32_t count, const char* poolName) {
        name = poolName;
        start = static_cast<T*>(GameAlloc(static_cast<uint32_t>(count * sizeof(T))));
        if (!start) return false;
        cursor = start;
        end = start + count;
        return true;
    }
    void Free() {
        GameFree(start);
        start = cursor = end = nullptr;
    }
    void Reset() { cursor = start; }
    int32_t Used() const { return static_cast<int32_t>(cursor - start); }
    int32_t Capacity() const { return static_cast<int32_t>(end - start); }
};

// The pools a pipeline step takes new corners and lists from. Pairs are two floats each; a pool
// left empty (the ground has no value pool) refuses every request.
struct PipelinePools {
    FramePool<ScreenVertex> vertices;
    FramePool<ScreenVertex*> lists;
    FramePool<float> pairs;
    FramePool<float> values;
};

// A full pool in this frame: one debug text names the first, the count of refusals goes on.
void NoteRenderPoolFull(const char* pool);
extern int32_t gRenderPoolRefusals; // refusals since the frame began

template <class T> T* FramePool<T>::Take(int32_t n) {
    if (n < 0 || !cursor || end - cursor < n) {
        NoteRenderPoolFull(name);
        return nullptr;
    }
    T* taken = cursor;
    cursor += n;
    return taken;
}

struct ScreenRect {
    int16_t top, left, bottom, right;
};

constexpr int32_t kRenderPoolVertices = 3000;
constexpr int32_t kRenderPoolPointers = 3000;
constexpr int32_t kRenderPoolPairs = 3000;
constexpr int32_t kRenderPoolValues = 3000;
constexpr int32_t kScreenRectCapacity = 50;
constexpr int32_t kRenderPoolSplitRecords = 1000;

extern PipelinePools gRenderPools;
// The triangles that clipping splits the objects' polygons into (the software build).
extern FramePool<PolygonRecord> gSplitRecords;
extern const uint8_t* IdentityShadeTable; // entry i = i
extern const uint8_t* ZeroRemapTable;     // 256 zeros

int32_t InitRenderPools(); // 1, or 0 when an allocation fails
void FreeRenderPools();
// Every pool back to its start, the rectangle list emptied, the object list emptied.
void ResetRenderPools();

// The frame's dirty rectangles (glows): clamped to the screen, dropped when wholly off it or when
// the list is full.
void AddScreenRect(const float* point, const ScreenRect& rect);
int32_t ScreenRectCount();
const ScreenRect* ScreenRects();
// Lit polygons whose screen bounding box meets a listed rectangle get the depth-write bit.
void MarkPolygonsInScreenRects(PolygonRecord* list);
// Sets flags and tables on a whole list the way submission does; returns flags without 0x20.
uint32_t SetPolygonListFlags(uint32_t flags, const uint8_t* shadeTable, const uint8_t* remapTable,
                             PolygonRecord* list);
