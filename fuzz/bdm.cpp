// The binary model reader over arbitrary bytes, in every layout: whatever the file holds, the reader
// ends, keeps to its bytes, and every tree it builds points only at its own vertices. Every wreck piece
// it registers fits a wreck size class.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../tools/datagen/PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/ModelMesh.h"
#include "render/WreckModelRegistry.h"

namespace {

// A pack with one 8 x 8 bitmap, "bitmaps\\w", so that blocks naming "w" get past their names.
void OpenBitmapPack() {
    static bool open = false;
    if (open) return;
    open = true;
    const uint8_t pixels[64] = {};
    const std::vector<uint8_t> bmp = EncodeBmp8(8, 8, pixels, nullptr);
    PackWriter pack;
    pack.Add("bitmaps\\w", bmp);
    const std::vector<uint8_t> bytes = pack.Build();
    FILE* f = std::tmpfile();
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    if (!OpenResourcePackStream(f)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenBitmapPack();
    ResetModelBitmapCache();
    InitWreckModelTable();
    const BdmLayout layouts[] = {BdmLayout::kPlain, BdmLayout::kTurret,  BdmLayout::kPlunger,
                                 BdmLayout::kShot,  BdmLayout::kDisplay, BdmLayout::kDisplayTurret};
    for (BdmLayout layout : layouts) {
        ModelArt* model = nullptr;
        if (!ReadBinaryModelBytes(layout, data, size, 0, &model)) continue;
        for (const ModelArt* n = model; n; n = NextInWalk(n, model)) {
            const ModelMesh* m = n->m_mesh;
            if (!m) continue;
            for (int32_t f = 0; f < m->m_faceCount; ++f)
                for (int k = 0; k < 3; ++k) {
                    const ScreenVertex* slot = m->m_faces[f].vertices[k];
                    if (slot < m->m_work || slot >= m->m_work + m->m_vertexCount) std::abort();
                }
        }
        ModelArt* copy = static_cast<ModelArt*>(model->Clone());
        DestroyModelTree(copy);
        DestroyModelTree(model);
    }
    for (int32_t i = 0; i < WreckModelCount(); ++i) {
        const ModelMesh* mesh = WreckModelMesh(i);
        const int16_t sizeClass = WreckSizeClass(i);
        if (!mesh || sizeClass < 0 || mesh->m_vertexCount > kWreckClassVertices[sizeClass] ||
            mesh->m_faceCount > kWreckClassFaces[sizeClass])
            std::abort();
    }
    FreeWreckModels();
    FreeModelBitmapCache();
    // The manager's table is emptied as well as its bitmaps freed: it holds only so many between two
    // resets, and a bitmap it has no room for is never freed.
    FreeAllBitmaps();
    ResetBitmapManager();
    return 0;
}
