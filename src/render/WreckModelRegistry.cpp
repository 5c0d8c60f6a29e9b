/*
 * Keeps a growing table of wreck model trees with their size classes and hands out the index as
 * the handle. The table owns a tree once it is given: a refused one is destroyed at once, the
 * others when the table is freed.
 */
#include "render/WreckModelRegistry.h"

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "render/ModelArt.h"

namespace {

constexpr int32_t kFirstCapacity = 36;

struct Registry {
    ModelArt** nodes = nullptr;
    int16_t* sizeClasses = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
Registry gRegistry;

bool Grow() {
    // Doubling from 36 reaches 18432; the next step, 36864, is over the limit and refused.
    const int32_t capacity = gRegistry.capacity ? 2 * gRegistry.capacity : kFirstCapacity;
    // The fragment numbers are 16-bit in the fragment records.
    if (capacity > INT16_MAX + 1) return false;
    auto* nodes = static_cast<ModelArt**>(GameAlloc(static_cast<uint32_t>(capacity) * sizeof(ModelArt*)));
    auto* classes = static_cast<int16_t*>(GameAlloc(static_cast<uint32_t>(capacity) * sizeof(int16_t)));
    // One of the two may have succeeded, so both are given back and the old table stays in use.
    if (!nodes || !classes) {
        GameFree(nodes);
        GameFree(classes);
        return false;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        nodes[i] = i < gRegistry.count ? gRegistry.nodes[i] : nullptr;
        classes[i] = i < gRegistry.count ? gRegistry.sizeClasses[i] : int16_t{-1};
    }
    GameFree(gRegistry.nodes);
    GameFree(gRegistry.sizeClasses);
    gRegistry.nodes = nodes;
    gRegistry.sizeClasses = classes;
    gRegistry.capacity = capacity;
    return true;
}

} // namespace

void InitWreckModelTable() {
    FreeWreckModels();
    // If this fails the capacity stays 0, and the first registration tries again.
    Grow();
}

int16_t RegisterWreckModel(ModelArt* node, int32_t sizeClass) {
    if (!node) return -1;
    if (sizeClass < 0 || sizeClass >= kWreckSizeClasses) {
        DebugPrint("Wreck piece of size class %d is too large for any wreck piece: left out\n", sizeClass);
        DestroyModelTree(node);
        return -1;
    }
    // Runs before the index is taken, so a failure leaves the count unchanged.
    if (gRegistry.count == gRegistry.capacity && !Grow()) {
        DebugPrint("No room to register a wreck piece\n");
        DestroyModelTree(node);
        return -1;
    }
    const int32_t index = gRegistry.count++;
    gRegistry.nodes[index] = node;
    gRegistry.sizeClasses[index] = static_cast<int16_t>(sizeClass);
    return static_cast<int16_t>(index);
}

void FreeWreckModels() {
    // The trees go first, as their pointers are read from the array freed next.
    for (int32_t i = 0; i < gRegistry.count; ++i) DestroyModelTree(gRegistry.nodes[i]);
    GameFree(gRegistry.nodes);
    GameFree(gRegistry.sizeClasses);
    gRegistry = Registry{};
}

int32_t WreckModelCount() {
    return gRegistry.count;
}

int16_t WreckSizeClass(int32_t wreckIndex) {
    if (wreckIndex < 0 || wreckIndex >= gRegistry.count) return -1;
    return gRegistry.sizeClasses[wreckIndex];
}

const ModelMesh* WreckModelMesh(int32_t wreckIndex) {
    if (wreckIndex < 0 || wreckIndex >= gRegistry.count || !gRegistry.nodes[wreckIndex]) return nullptr;
    // A tree may hold no mesh, which also gives null.
    const ModelArt* mesh = FindFirstMesh(gRegistry.nodes[wreckIndex]);
    return mesh ? mesh->m_mesh : nullptr;
}
