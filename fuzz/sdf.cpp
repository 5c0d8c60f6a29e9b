// The text model reader over arbitrary bytes: whatever the file holds, the reader ends, keeps to its
// buffers, and every tree it builds can be measured, cloned and let go again. Read as a wreck model,
// it is cut into at most 20 fragments, each registered in a size class a wreck piece can hold.
#include <cstdint>
#include <cstdlib>

#include "frame/Bitmaps.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/SdfParser.h"
#include "render/WreckModelRegistry.h"
#include "world/WreckModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetModelBitmapCache();
    ModelArt* root = new ModelArt("root");
    if (!root) std::abort();
    // The name starts as a side's model does, so the texture folder probe runs too.
    const SdfStatus status =
        ParseSDFText("models2\\ifuzz.sdf", reinterpret_cast<const char*>(data), size, root);
    if (status != SdfStatus::kFailed && status != SdfStatus::kRead && status != SdfStatus::kFatal)
        std::abort();
    for (const ModelArt* n = root; n; n = NextInWalk(n, root)) {
        const ModelMesh* m = n->m_mesh;
        if (!m) continue;
        for (int32_t f = 0; f < m->m_faceCount; ++f)
            for (int k = 0; k < 3; ++k) {
                const ScreenVertex* slot = m->m_faces[f].vertices[k];
                if (slot < m->m_work || slot >= m->m_work + m->m_vertexCount) std::abort();
            }
    }
    ModelArt* copy = static_cast<ModelArt*>(root->Clone());
    CollisionSphere* spheres = nullptr;
    LoadCollisionSpheres(root, &spheres, 1);
    GameFree(spheres);
    float centre[3];
    root->CentreTree(centre);
    DestroyModelTree(copy);
    DestroyModelTree(root);

    InitWreckModelTable();
    ModelArt* wreck = new ModelArt("shot");
    if (!wreck) std::abort();
    if (ParseSDFText("models2\\ifuzzwrk.sdf", reinterpret_cast<const char*>(data), size, wreck) ==
        SdfStatus::kRead) {
        const float offset[3] = {1.0f, 2.0f, 3.0f};
        int32_t count = 0;
        FragmentRecord* records = nullptr;
        CutWreckModel(wreck, offset, &count, &records);
        if (count < 0 || count > 20 || count != WreckModelCount()) std::abort();
        for (int32_t i = 0; i < count; ++i) {
            const ModelMesh* mesh = WreckModelMesh(records[i].m_wreckIndex);
            const int16_t sizeClass = WreckSizeClass(records[i].m_wreckIndex);
            if (!mesh || sizeClass < 0 || mesh->m_vertexCount > kWreckClassVertices[sizeClass] ||
                mesh->m_faceCount > kWreckClassFaces[sizeClass])
                std::abort();
        }
        GameFree(records);
    } else {
        DestroyModelTree(wreck);
    }
    FreeWreckModels();
    FreeModelBitmapCache();
    // The manager's table is emptied as well as its bitmaps freed: it holds only so many between two
    // resets, and a bitmap it has no room for is never freed.
    FreeAllBitmaps();
    ResetBitmapManager();
    return 0;
}
