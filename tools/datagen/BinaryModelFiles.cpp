#include "BinaryModelFiles.h"

#include <cstdio>

#include "BdmWriter.h"
#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"

namespace {

constexpr const char* kBitmap = "bdmgrey.bmp";

// An 8 x 8 bitmap of grey panels with dark seams in the game's 8-bit layout, so a drawn face shows
// its texture.
std::vector<uint8_t> GreyBitmap() {
    uint8_t pixels[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[8 * y + x] = (x == 0 || y == 0) ? 20 : static_cast<uint8_t>(40 + 2 * ((x + y) & 1));
    return EncodeBmp8(8, 8, pixels, nullptr);
}

} // namespace

bool AddBinaryModels(PackWriter& pack) {
    pack.Add(std::string("bitmaps\\") + kBitmap, GreyBitmap());
    pack.Add("models\\wmm1.bdm", BdmWriter::Plain(kBitmap, 0, 1));
    pack.Add("models\\alien.bdm", BdmWriter::PlainBox(kBitmap, 120, 240, 120));
    pack.Add("models\\pst1t.bdm", BdmWriter::TurretBoxes(kBitmap));
    return true;
}

bool VerifyBinaryModels(const std::filesystem::path& out) {
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    ResetModelBitmapCache();
    const char* stems[] = {"wmm1"};
    ModelArt* model = nullptr;
    int32_t wreckCount = 0, portCount = 0;
    float* ports = nullptr;
    FragmentRecord* wreck = nullptr;
    bool ok = LoadBinaryModel(0, stems, nullptr, nullptr, nullptr, nullptr, &model, &portCount, &ports,
                              &wreckCount, &wreck) == 1 &&
              model && wreckCount == 1;
    DestroyModelTree(model);
    GameFree(ports);
    GameFree(wreck);
    model = nullptr;
    ok = ok && LoadDisplayModel(&model, "models\\alien.bdm", -1) == 1 && model;
    DestroyModelTree(model);
    model = nullptr;
    ok = ok && LoadDisplayModel(&model, "models\\pst1t.bdm", -1) == 1 && model && model->m_firstChild &&
         model->m_firstChild->m_firstChild;
    DestroyModelTree(model);
    FreeModelBitmapCache();
    FreeAllBitmaps();
    if (!ok) std::fprintf(stderr, "datagen: the binary models do not read back\n");
    return ok;
}
