#include "BinaryModelFiles.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <system_error>
#include <utility>
#include <vector>

#include "BdmWriter.h"
#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "platform/fs/GameFs.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/WreckModelRegistry.h"
#include "world/ObjectKindTable.h"
#include "world/PrototypeModels.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBitmap = "bdmgrey.bmp";

// The units and buildings whose own binary models the technology screen's items name. Each file is
// written from the kind's text models as the game's loaders build them, so a mission, which takes a
// unit's binary file before its text models, gets the same unit from it. The first tank's file is
// the box model below, which missions and the render tests already use.
const char* const kItemKindStems[] = {
    "pst2", "pst3", "pst4", "pst5", "pav1", "pav2", "pav3", "pav4", "pav5", "pbm1", "pbm2", "pbm3",
    "pbm4", "pbm5", "psm1", "ptt1", "pcy1", "pen1", "pks1", "pks2", "pks3", "pcv4", "wml1", "wSr1",
};
// The one texture the text models name ("_side.tga"); the player's skin, as every stem above has.
constexpr const char* kSkin = "side.bmp";
constexpr const char* kSkinPath = "bitmaps\\side.bmp";
// As many wreck pieces as the binary layouts' wreck block holds.
constexpr int32_t kMostWreckPieces = 20;

// A mesh as one block, on the skin: the vertices, the faces, their texture points and the bounds.
bool PutMesh(BdmWriter& w, const ModelMesh* m, const ModelTexture* skin) {
    if (!m || !skin || m->m_vertexCount < 0 || m->m_faceCount < 0) return false;
    for (int32_t i = 0; i < m->m_faceCount; ++i) {
        const PolygonRecord& p = m->m_faces[i];
        if (p.texture != skin || p.vertexCount != 3 || p.vertices != m->m_corners + 3 * i) return false;
    }
    w.I16(1);
    w.I32(m->m_vertexCount);
    w.I32(m->m_faceCount);
    w.Line(kSkin);
    for (int32_t i = 0; i < 3 * m->m_vertexCount; ++i) w.F32(m->m_vertices[i]);
    for (int32_t i = 0; i < 3 * m->m_faceCount; ++i) w.I16(static_cast<int16_t>(m->m_corners[i] - m->m_work));
    for (int32_t i = 0; i < 6 * m->m_faceCount; ++i) w.F32(m->m_uv[i]);
    for (int32_t i = 0; i < m->m_faceCount; ++i) w.I16(0);
    w.F32(m->m_radius);
    w.Vec(m->m_halfExtents[0], m->m_halfExtents[1], m->m_halfExtents[2]);
    w.F32(m->m_top);
    return true;
}

// A node the binary layouts can give back: a mesh, at its parent's place, drawn as a new node is.
bool PlainNode(const ModelArt* n) {
    const ModelArt fresh("");
    return n && n->m_mesh &&
           std::memcmp(&n->m_modelMatrix, &fresh.m_modelMatrix, sizeof fresh.m_modelMatrix) == 0 &&
           n->m_drawFlags == fresh.m_drawFlags && n->m_directDraw == fresh.m_directDraw;
}

// A node with no children and, when `last`, no siblings after it.
bool Leaf(const ModelArt* n, bool last) {
    return PlainNode(n) && !n->m_firstChild && (!last || !n->m_next);
}

void PutVector(BdmWriter& w, const float v[3]) {
    w.Vec(v[0], v[1], v[2]);
}

void PutBounds(BdmWriter& w, float radius, const float extents[3], const CollisionSphere* spheres,
               int32_t count) {
    w.F32(radius);
    PutVector(w, extents);
    w.I32(count);
    for (int32_t i = 0; i < count; ++i) {
        PutVector(w, spheres[i].m_halfExtents);
        PutVector(w, spheres[i].m_centre);
        w.F32(spheres[i].m_radius);
    }
}

void PutPoints(BdmWriter& w, const PointList& points) {
    w.I32(points.count);
    for (int32_t i = 0; i < 3 * points.count; ++i) w.F32(points.points[i]);
}

// The registered pieces, as the binary loaders register them again: each piece's place and mesh.
bool PutWreck(BdmWriter& w, const WreckList& wreck, const ModelTexture* skin) {
    if (wreck.count < 0 || wreck.count > kMostWreckPieces) return false;
    w.I32(wreck.count);
    for (int32_t i = 0; i < wreck.count; ++i) {
        const FragmentRecord& r = wreck.pieces[i];
        if (r.m_yaw || r.m_pitch || r.m_roll || r.m_scale != 0.0f || r.m_fling != 1) return false;
        PutVector(w, r.m_position);
    }
    for (int32_t i = 0; i < wreck.count; ++i)
        if (!PutMesh(w, WreckModelMesh(wreck.pieces[i].m_wreckIndex), skin)) return false;
    return true;
}

// The kind's model set built from its text models, in its set's binary layout; false when a file is
// missing or the set holds what the layout cannot.
bool ConvertedModel(const ObjectKindEntry& e, int16_t index, std::vector<uint8_t>* bytes) {
    const ModelSetWants wants{true, true, e.orderByZ};
    BdmWriter w;
    bool ok = false;
    switch (e.set) {
    case ModelSet::kSimple: {
        SimpleModelSet set;
        const ModelTexture* skin = nullptr;
        ok = LoadModelAndCollision(index, e.stems, &set, wants).empty() &&
             (skin = ModelBitmapForPath(kSkinPath)) && Leaf(set.model, true) &&
             PutMesh(w, set.model->m_mesh, skin);
        if (ok) {
            PutBounds(w, set.radius, set.extents, set.spheres, set.sphereCount);
            PutPoints(w, set.ports);
            ok = PutWreck(w, set.wreck, skin);
        }
        FreeSimpleModelSet(&set);
        break;
    }
    case ModelSet::kTurret: {
        TurretModelSet set;
        const ModelTexture* skin = nullptr;
        ok = LoadTurretModels(index, e.stems, &set, wants).empty() && (skin = ModelBitmapForPath(kSkinPath));
        const ModelArt* base = ok ? set.model : nullptr;
        const ModelArt* turret = base ? base->m_firstChild : nullptr;
        const ModelArt* gun = turret ? turret->m_firstChild : nullptr;
        ok =
            ok && PlainNode(base) && !base->m_next && PlainNode(turret) && !turret->m_next && Leaf(gun, true);
        for (const ModelArt* part : {base, turret, gun}) ok = ok && PutMesh(w, part->m_mesh, skin);
        if (ok) {
            PutBounds(w, set.radius, set.extents, set.spheres,
                      set.baseSpheres + set.turretSpheres + set.gunSpheres);
            w.I32(set.baseSpheres);
            w.I32(set.turretSpheres);
            PutVector(w, set.turretPivot);
            PutVector(w, set.gunPivot);
            PutVector(w, set.hinge);
            PutPoints(w, set.ports);
            ok = PutWreck(w, set.wreck, skin);
        }
        FreeTurretModelSet(&set);
        break;
    }
    case ModelSet::kPlunger: {
        PlungerModelSet set;
        const ModelTexture* skin = nullptr;
        ok = LoadPlungerModels(index, e.stems, &set, wants).empty() && (skin = ModelBitmapForPath(kSkinPath));
        // The layout's blocks: the base, the plunger, then each arm's first segment and its second.
        const ModelArt* blocks[8] = {};
        const ModelArt* base = ok ? set.model : nullptr;
        ok = ok && PlainNode(base) && !base->m_next && Leaf(base->m_firstChild, false);
        if (ok) {
            blocks[0] = base;
            blocks[1] = base->m_firstChild;
            const ModelArt* arm = blocks[1]->m_next;
            for (int k = 0; k < 3 && ok; ++k, arm = arm ? arm->m_next : nullptr) {
                ok = PlainNode(arm) && (k < 2 || !arm->m_next) && Leaf(arm->m_firstChild, true);
                blocks[2 + 2 * k] = arm;
                blocks[3 + 2 * k] = ok ? arm->m_firstChild : nullptr;
            }
        }
        for (const ModelArt* part : blocks) ok = ok && PutMesh(w, part->m_mesh, skin);
        if (ok) {
            PutBounds(w, set.radius, set.extents, set.spheres,
                      set.baseSpheres + set.plungerSpheres + 3 * (set.firstSpheres + set.secondSpheres));
            for (int32_t c : {set.baseSpheres, set.plungerSpheres, set.firstSpheres, set.secondSpheres})
                w.I32(c);
            for (const float* v : {set.firstPivot, set.secondPivot, set.plungerPivot, set.hinge1, set.hinge2,
                                   set.plungerCentre})
                PutVector(w, v);
            w.F32(set.arm1Length);
            w.F32(set.arm2Length);
            ok = PutWreck(w, set.wreck, skin);
        }
        FreePlungerModelSet(&set);
        break;
    }
    case ModelSet::kBuilding:
    case ModelSet::kNone:
        break;
    }
    if (ok) *bytes = std::move(w.m_bytes);
    return ok;
}

// The file name the kind's loader reads for the stem.
std::string KindModelFile(const ObjectKindEntry& e, const char* stem) {
    const char* suffix = e.set == ModelSet::kTurret ? "t" : e.set == ModelSet::kPlunger ? "p" : "";
    return std::string("models\\") + stem + suffix + ".bdm";
}

// An 8 x 8 bitmap of grey panels with dark seams in the game's 8-bit layout, so a drawn face shows
// its texture.
std::vector<uint8_t> GreyBitmap() {
    uint8_t pixels[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[8 * y + x] = (x == 0 || y == 0) ? 20 : static_cast<uint8_t>(40 + 2 * ((x + y) & 1));
    return EncodeBmp8(8, 8, pixels, nullptr);
}

// The text models are read with the pack written so far (their texture is in it) and the models
// folder at out; nothing of this is kept.
bool AddItemKindModels(PackWriter& pack, const fs::path& out) {
    const fs::path scratch = out / ".datagen-models.cln";
    if (!pack.Write(scratch.string())) return false;
    plat::Fs().SetRoot(out.string());
    OpenResourcePackAt(scratch.c_str());
    ResetModelBitmapCache();
    InitWreckModelTable();
    int32_t count = 0, written = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    bool ok = true;
    for (int32_t k = 0; k < count && ok; ++k) {
        const ObjectKindEntry& e = kinds[k];
        for (int16_t i = 0; e.stems && i < e.capacity && ok; ++i) {
            bool named = false;
            for (const char* stem : kItemKindStems) named = named || std::strcmp(stem, e.stems[i]) == 0;
            if (!named) continue;
            std::vector<uint8_t> bytes;
            ok = ConvertedModel(e, i, &bytes);
            if (!ok) {
                std::fprintf(stderr, "datagen: the models of %s do not convert to a binary model\n",
                             e.stems[i]);
                break;
            }
            pack.Add(KindModelFile(e, e.stems[i]), bytes);
            ++written;
        }
    }
    FreeWreckModels();
    FreeModelBitmapCache();
    FreeAllBitmaps();
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot("");
    std::error_code gone;
    fs::remove(scratch, gone);
    if (ok && written != static_cast<int32_t>(std::size(kItemKindStems))) {
        std::fprintf(stderr, "datagen: %d of the item kinds' binary models written\n",
                     static_cast<int>(written));
        ok = false;
    }
    return ok;
}

} // namespace

bool NamesKindModel(const std::string& file) {
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k)
        for (int16_t i = 0; kinds[k].stems && i < kinds[k].capacity; ++i)
            if (strcasecmp(KindModelFile(kinds[k], kinds[k].stems[i]).c_str(), file.c_str()) == 0)
                return true;
    return false;
}

bool AddBinaryModels(PackWriter& pack, const fs::path& out) {
    if (!AddItemKindModels(pack, out)) return false;
    pack.Add(std::string("bitmaps\\") + kBitmap, GreyBitmap());
    pack.Add("models\\wmm1.bdm", BdmWriter::Plain(kBitmap, 0, 1));
    // A plain box standing on its base, placed about the sample world by the render tests.
    pack.Add("models\\block.bdm", BdmWriter::PlainBox(kBitmap, 120, 240, 120));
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
    ok = ok && LoadDisplayModel(&model, "models\\block.bdm", -1) == 1 && model;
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
