/*
 * Turns a wreck model into separately registered fragments and a table of records for them.
 * LoadWreckModel reads the file into a tree and hands it to CutWreckModel, which gathers the
 * distinct meshes, shifts and registers each, and then destroys the tree. Both clear the outputs
 * first, so an early return reports no fragments.
 */
#include "world/WreckModels.h"

#include <cstdio>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/SdfParser.h"

namespace {

constexpr int32_t kQuiet = 0;
// A wreck model holds at most as many fragments as a binary model's wreck block.
constexpr int32_t kMostFragments = 20;

} // namespace

void LoadWreckModel(const char* stem, int32_t* fragmentCount, FragmentRecord** fragments,
                    const float* offset) {
    *fragmentCount = 0;
    *fragments = nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "models2\\%swrk.sdf", stem ? stem : "");
    auto* root = new ModelArt("shot");
    if (!root) return;
    if (ParseSDFFile(name, root, kQuiet) != 1) {
        DestroyModelTree(root);
        return;
    }
    // The tree passes to CutWreckModel, which destroys it, so root must not be used after this.
    CutWreckModel(root, offset, fragmentCount, fragments);
}

void CutWreckModel(ModelArt* tree, const float* offset, int32_t* fragmentCount, FragmentRecord** fragments) {
    *fragmentCount = 0;
    *fragments = nullptr;
    if (!tree) return;
    // Each mesh once, in walk order; a file-level model shared by several groups counts once.
    std::vector<ModelMesh*> meshes;
    for (ModelArt* n = tree; n; n = NextInWalk(n, tree)) {
        ModelMesh* m = n->m_mesh;
        if (!m || !m->m_vertices) continue;
        bool seen = false;
        // Meshes that share a vertex array count as one too, or the offset would be taken off the
        // same vertices twice.
        for (const ModelMesh* s : meshes) seen = seen || s == m || s->m_vertices == m->m_vertices;
        if (!seen) meshes.push_back(m);
    }
    if (static_cast<int32_t>(meshes.size()) > kMostFragments) {
        DebugPrint("Wreck model has %d pieces; the first %d are kept\n", static_cast<int32_t>(meshes.size()),
                   kMostFragments);
        meshes.resize(kMostFragments);
    }
    auto* records = meshes.empty() ? nullptr
                                   : static_cast<FragmentRecord*>(GameAlloc(
                                         static_cast<uint32_t>(meshes.size() * sizeof(FragmentRecord))));
    int32_t kept = 0;
    for (ModelMesh* m : meshes) {
        if (!records) break;
        // The offset comes off before Centre is called, so that the middle stored as the
        // fragment's position is relative to the shifted model: x 10 with offset 4 becomes 6.
        if (offset)
            for (int32_t i = 0; i < m->m_vertexCount; ++i)
                for (int a = 0; a < 3; ++a) m->m_vertices[3 * i + a] -= offset[a];
        float middle[3];
        m->Centre(middle);
        m->ComputeExtents();
        auto* node = new ModelArt("shot");
        if (!node) break;
        node->SetMesh(m);
        const int16_t index = RegisterWreckModel(node, WreckPieceSizeClass(m->m_vertexCount, m->m_faceCount));
        // A mesh that gets no index uses up no record; the next one takes the slot, so the kept
        // records have no gaps.
        if (index < 0) continue;
        FragmentRecord& r = records[kept++];
        r.m_wreckIndex = index;
        for (int a = 0; a < 3; ++a) r.m_position[a] = middle[a];
        r.m_yaw = r.m_pitch = r.m_roll = 0;
        r.m_scale = 0.0f;
        r.m_fling = 1;
    }
    // The tree goes only now, because the loop works on meshes found through its nodes.
    DestroyModelTree(tree);
    if (kept == 0) {
        GameFree(records);
        return;
    }
    *fragmentCount = kept;
    *fragments = records;
}
