/*
 * Exercises the binary model loaders from hand-built bytes to finished model trees. BdmWriter
 * produces the file images, which either go into a resource pack and are loaded by stem or path,
 * or are passed straight to ReadBinaryModelBytes with the layout named by the caller. Bitmaps come
 * from the pack through the model bitmap cache, a state shared by the loads within a test, so the
 * fixture resets it first and frees it afterwards. Besides good files, the tests feed in cut,
 * miscounted and empty ones, and check what the loaders hand back, report or leave untouched.
 * Arrays and trees handed out belong to the caller.
 */
#include <string>
#include <vector>

#include "../../tools/datagen/BdmWriter.h"
#include "ModelFilesTest.h"
#include "frame/Bitmaps.h"
#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "platform/process/Process.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/TextureManager.h"

namespace {

// Collects the pack's entries in memory until Open makes them available to the loaders. A test
// adds its models first and then calls Open, and calls it again if it adds more later.
class BinaryModelsTest : public ModelFilesTest {
protected:
    // The image sizes are chosen so that a texture's width tells which folder it came from: 16 for
    // bitmaps, 32 for impbmps. No rblbmps entry is added, which leaves side 2 to its fallback.
    void SetUp() override {
        ModelFilesTest::SetUp();
        ResetModelBitmapCache();
        m_pack.Add("bitmaps\\wall.bmp", SolidBmp(16, 16, 0));
        m_pack.Add("bitmaps\\TrAnSwall.bmp", SolidBmp(16, 16, 0));
        m_pack.Add("bitmaps\\tranxwall.bmp", SolidBmp(16, 16, 0));
        m_pack.Add("impbmps\\wall.bmp", SolidBmp(32, 32, 0));
    }
    // Bitmaps and the pack are let go before the base fixture's own teardown, the reverse of the
    // order in which they were set up.
    void TearDown() override {
        FreeModelBitmapCache();
        FreeAllBitmaps();
        OpenResourcePackAt(nullptr);
        ModelFilesTest::TearDown();
    }
    void Open() { OpenPackIn(m_dir, m_pack); }

    PackWriter m_pack;
};

} // namespace

// The side index picks the stem, and the loader builds the path from it: stem 0, "ptank", becomes
// models\ptank.bdm. The writer is asked for two spheres and one wreck piece, the counts expected
// back below.
TEST_F(BinaryModelsTest, PlainModelGivesItsMeshBoundsSpheresPortsAndWreck) {
    m_pack.Add("models\\ptank.bdm", BdmWriter::Plain("wall.bmp", 2, 1));
    Open();
    const char* stems[] = {"ptank"};
    float centre[3], radius = 0;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0, portCount = 0, wreckCount = 0;
    float* ports = nullptr;
    FragmentRecord* wreck = nullptr;
    ModelArt* model = nullptr;
    ASSERT_EQ(LoadBinaryModel(0, stems, centre, &radius, &spheres, &sphereCount, &model, &portCount, &ports,
                              &wreckCount, &wreck),
              1);
    ASSERT_NE(model, nullptr);
    const ModelMesh* m = model->m_mesh;
    EXPECT_EQ(m->m_vertexCount, 3);
    EXPECT_EQ(m->m_faceCount, 1);
    // A face's corners are pointers into the mesh's work array rather than indices, so the work
    // array has to live as long as the faces do.
    EXPECT_EQ(m->m_faces[0].vertices[1], m->m_work + 1);
    // An exact comparison: a model loaded for play carries no perspective flag, while the display
    // layout adds kPolyPerspective to its faces.
    EXPECT_EQ(m->m_faces[0].flags, kPolyTextured);
    ASSERT_NE(m->m_faces[0].texture, nullptr);
    EXPECT_EQ(m->m_faces[0].texture->width, 16);
    EXPECT_FLOAT_EQ(m->m_radius, 4);
    EXPECT_EQ(radius, 4);
    EXPECT_EQ(sphereCount, 2);
    EXPECT_EQ(spheres[1].m_centre[2], 1);
    ASSERT_EQ(portCount, 2);
    // Ports come as one flat array with three floats to a port, so index 3 is the first coordinate
    // of the second port.
    EXPECT_EQ(ports[3], 1);
    ASSERT_EQ(wreckCount, 1);
    EXPECT_EQ(wreck[0].m_fling, 1);
    // Four separate allocations come out of one load. Destroying the tree does not cover the
    // spheres, ports and wreck records, which the caller frees one by one.
    DestroyModelTree(model);
    GameFree(spheres);
    GameFree(ports);
    GameFree(wreck);
}

TEST_F(BinaryModelsTest, MissingFileReturnsZeroAndWritesNothing) {
    Open();
    const char* stems[] = {"none"};
    // An address that is never dereferenced, used as a marker: if it is still there after the
    // failed loads, the loader wrote nothing to its output. The radius of -1 serves the same
    // purpose.
    ModelArt* model = reinterpret_cast<ModelArt*>(1);
    float radius = -1;
    EXPECT_EQ(LoadBinaryModel(0, stems, nullptr, &radius, nullptr, nullptr, &model, nullptr, nullptr, nullptr,
                              nullptr),
              0);
    EXPECT_EQ(radius, -1);
    EXPECT_EQ(LoadDisplayModel(&model, "models\\nonet.bdm", -1), 0);
    EXPECT_EQ(model, reinterpret_cast<ModelArt*>(1));
}

TEST_F(BinaryModelsTest, TransparentNamesAndSideFolders) {
    Open();
    // The flag hangs on the start of the bitmap's name: "TrAnS" counts as transparent in spite of
    // its mixed case, while "tranx" differs in the fifth letter and stays opaque.
    struct Case {
        const char* bitmap;
        int32_t side;
        uint32_t flags;
        int16_t width;
    } cases[] = {{"TrAnSwall.bmp", 0, kPolyTextured | kPolyTransparent, 16},
                 {"tranxwall.bmp", 0, kPolyTextured, 16},
                 {"wall.bmp", 1, kPolyTextured, 32},  // impbmps first
                 {"wall.bmp", 2, kPolyTextured, 16},  // no rblbmps copy: falls back
                 {"wall.bmp", 0, kPolyTextured, 16}}; // bitmaps only
    for (const Case& c : cases) {
        // A file of a single triangle block with nothing after it is a complete display model, so
        // each case needs no pack entry for the model itself.
        BdmWriter w;
        w.Triangle(c.bitmap);
        ModelArt* model = nullptr;
        ASSERT_EQ(
            ReadBinaryModelBytes(BdmLayout::kDisplay, w.m_bytes.data(), w.m_bytes.size(), c.side, &model), 1)
            << c.bitmap;
        EXPECT_EQ(model->m_mesh->m_faces[0].flags, c.flags | kPolyPerspective) << c.bitmap;
        EXPECT_EQ(model->m_mesh->m_faces[0].texture->width, c.width) << c.bitmap << " " << c.side;
        DestroyModelTree(model);
    }
    // The same path named again is the cached image.
    const int32_t loaded = ModelBitmapCount();
    BdmWriter again;
    again.Triangle("wall.bmp");
    ModelArt* model = nullptr;
    ASSERT_EQ(
        ReadBinaryModelBytes(BdmLayout::kDisplay, again.m_bytes.data(), again.m_bytes.size(), 0, &model), 1);
    EXPECT_EQ(ModelBitmapCount(), loaded);
    DestroyModelTree(model);
}

// Follows how the blocks of a file are hung into a tree. The turret and plunger loaders add their
// own letter to the stem, so "pgun" finds pgunt.bdm and "pplg" finds pplgp.bdm. Block sizes
// differ, which lets a half extent identify the block a node was made from.
TEST_F(BinaryModelsTest, TreesOfTheTurretPlungerAndDisplayLayouts) {
    m_pack.Add("models\\pgunt.bdm", BdmWriter::Turret("wall.bmp"));
    m_pack.Add("models\\pplgp.bdm", BdmWriter::Plunger("wall.bmp"));
    Open();
    const char* stems[] = {"pgun", "pplg"};
    ModelArt* model = nullptr;
    int32_t base = 0, turret = 0, gun = 0;
    float mount[3], gunMount[3], hinge[3];
    ASSERT_EQ(LoadTurretBinaryModel(0, stems, nullptr, nullptr, nullptr, &base, &turret, &gun, mount,
                                    gunMount, hinge, &model, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(gun, 1);
    EXPECT_EQ(mount[1], 2);
    // The three turret blocks form a chain, not a row of siblings: the base holds the turret and
    // the turret holds the gun. The second block was written with size 2.
    ASSERT_NE(model->m_firstChild, nullptr);
    ASSERT_NE(model->m_firstChild->m_firstChild, nullptr);
    EXPECT_EQ(model->m_firstChild->m_mesh->m_halfExtents[0], 2);
    DestroyModelTree(model);

    // The plunger loader takes its outputs as arrays of pointers: four counts, six vectors and two
    // values. Each entry must point at storage of the right size before the call.
    int32_t counts[4];
    int32_t* countOuts[4] = {&counts[0], &counts[1], &counts[2], &counts[3]};
    float v[6][3], values[2];
    float* vectors[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    float* valueOuts[2] = {&values[0], &values[1]};
    // Preset to values the loader would not give, so that the 0 and the null checked below must
    // have been written by it.
    int32_t wreckCount = -1;
    FragmentRecord* wreck = reinterpret_cast<FragmentRecord*>(1);
    ASSERT_EQ(LoadPlungerBinaryModel(1, stems, nullptr, nullptr, nullptr, countOuts, vectors, valueOuts,
                                     &model, &wreckCount, &wreck),
              1);
    EXPECT_EQ(v[5][0], 5);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(wreckCount, 0);
    EXPECT_EQ(wreck, nullptr);
    // The root's children run blocks 2, 3, 5, 7 (sizes 2, 3, 5, 7); 3, 5, 7 each carry the next block.
    std::vector<float> order;
    for (const ModelArt* c = model->m_firstChild; c; c = c->m_next)
        order.push_back(c->m_mesh->m_halfExtents[0]);
    EXPECT_EQ(order, (std::vector<float>{2, 3, 5, 7}));
    // Eight blocks are placed in all: the root, its four children, and blocks 4, 6 and 8 under
    // blocks 3, 5 and 7. Here the second child, block 3, leads to block 4.
    EXPECT_EQ(model->m_firstChild->m_next->m_firstChild->m_mesh->m_halfExtents[0], 4);
    DestroyModelTree(model);

    m_pack.Add("models\\pst1t.bdm", BdmWriter::Turret("wall.bmp"));
    Open();
    ASSERT_EQ(LoadDisplayModel(&model, "models\\pst1t.bdm", -1), 1);
    // For display the mounts are already applied to the tree: the turret's height of 2 and the
    // gun's offset of 1 sit in the translation column of each node's own matrix, instead of coming
    // back as separate vectors.
    EXPECT_EQ(model->m_firstChild->m_modelMatrix.m[1][3], 2);
    EXPECT_EQ(model->m_firstChild->m_firstChild->m_modelMatrix.m[2][3], 1);
    EXPECT_TRUE(model->m_firstChild->m_firstChild->m_mesh->m_faces[0].flags & kPolyPerspective);
    DestroyModelTree(model);
}

TEST_F(BinaryModelsTest, ShotLayoutKeepsPolygonsShotAndFirePoints) {
    m_pack.Add("models\\pbld.bdm", BdmWriter::Shot("wall.bmp"));
    Open();
    const char* stems[] = {"pbld"};
    int32_t polygonCount = 0, shotCount = 0, fireCount = 0;
    CollisionPolygon* polygons = nullptr;
    float *shots = nullptr, *fires = nullptr;
    ModelArt* model = nullptr;
    ASSERT_EQ(LoadShotBinaryModel(0, stems, nullptr, nullptr, &polygonCount, &polygons, &model, &shotCount,
                                  &shots, &fireCount, &fires, nullptr, nullptr),
              1);
    ASSERT_EQ(polygonCount, 1);
    EXPECT_EQ(polygons[0].vertexCount, 4);
    EXPECT_EQ(polygons[0].vertices[3], 1);
    EXPECT_EQ(shotCount, 1);
    EXPECT_EQ(fireCount, 2);
    // Each polygon owns its vertex and edge normal arrays, so these go before the polygon array
    // that holds the pointers to them.
    GameFree(polygons[0].vertices);
    GameFree(polygons[0].edgeNormals);
    GameFree(polygons);
    GameFree(shots);
    GameFree(fires);
    DestroyModelTree(model);
}

// Tries every shorter length of each file, from 0 bytes to one less than the whole. The uncut file
// must load first, since otherwise the refusals would prove nothing about the cut. A refused read
// leaves no tree to destroy.
TEST_F(BinaryModelsTest, EveryCutOfEveryLayoutIsRefused) {
    Open();
    const struct {
        BdmLayout layout;
        std::vector<uint8_t> bytes;
    } files[] = {{BdmLayout::kPlain, BdmWriter::Plain("wall.bmp")},
                 {BdmLayout::kTurret, BdmWriter::Turret("wall.bmp")},
                 {BdmLayout::kPlunger, BdmWriter::Plunger("wall.bmp")},
                 {BdmLayout::kShot, BdmWriter::Shot("wall.bmp")}};
    for (const auto& f : files) {
        ModelArt* model = nullptr;
        ASSERT_EQ(ReadBinaryModelBytes(f.layout, f.bytes.data(), f.bytes.size(), 0, &model), 1);
        DestroyModelTree(model);
        for (size_t cut = 0; cut < f.bytes.size(); ++cut)
            ASSERT_EQ(ReadBinaryModelBytes(f.layout, f.bytes.data(), cut, 0, &model), 0) << cut;
    }
}

TEST_F(BinaryModelsTest, BadCountsAndIndicesAreRefused) {
    Open();
    // Writes one block whose body agrees with its header: b bitmap names, v vertices, then for
    // each face three corners, six floats and a bitmap index. Only the middle corner and the
    // bitmap index vary. Because the bytes are there for large counts too, a refusal comes from
    // the value and not from a short file.
    auto block = [](int16_t b, int32_t v, int32_t f, int16_t corner, int16_t bitmap) {
        BdmWriter w;
        w.I16(b);
        w.I32(v);
        w.I32(f);
        for (int16_t i = 0; i < b; ++i) w.Line("wall.bmp");
        for (int32_t i = 0; i < 3 * (v > 0 ? v : 0); ++i) w.F32(0);
        for (int32_t i = 0; i < f; ++i) {
            w.I16(0);
            w.I16(corner);
            w.I16(0);
        }
        for (int32_t i = 0; i < 6 * f; ++i) w.F32(0);
        for (int32_t i = 0; i < f; ++i) w.I16(bitmap);
        for (int i = 0; i < 5; ++i) w.F32(0);
        return w.m_bytes;
    };
    // With 3 vertices the valid corners are 0 to 2, so 3 and -1 both fall outside; with one
    // bitmap, index 1 does. The rest are a negative vertex count, 1501 faces, a face using bitmap
    // 0 of none, and 1501 bitmaps.
    const std::vector<uint8_t> bad[] = {block(1, 3, 1, 3, 0),   block(1, 3, 1, -1, 0),   block(1, 3, 1, 1, 1),
                                        block(1, -1, 0, 0, 0),  block(1, 3, 1501, 1, 0), block(0, 3, 1, 1, 0),
                                        block(1501, 0, 0, 0, 0)};
    for (const auto& b : bad) {
        ModelArt* model = nullptr;
        EXPECT_EQ(ReadBinaryModelBytes(BdmLayout::kDisplay, b.data(), b.size(), 0, &model), 0);
    }
    // The same helper with corner 1 and bitmap 0 loads, which shows that the cases above fail for
    // the one value changed in each.
    std::vector<uint8_t> good = block(1, 3, 1, 1, 0);
    ModelArt* model = nullptr;
    ASSERT_EQ(ReadBinaryModelBytes(BdmLayout::kDisplay, good.data(), good.size(), 0, &model), 1);
    DestroyModelTree(model);
    // Twenty-one wreck pieces are too many, and the refusal names the wreck. Both temporary files
    // last until the call has returned, so the data pointer stays valid while it is read.
    EXPECT_EQ(ReadBinaryModelBytes(BdmLayout::kPlain, BdmWriter::Plain("wall.bmp", 0, 21).data(),
                                   BdmWriter::Plain("wall.bmp", 0, 21).size(), 0, &model),
              0);
    EXPECT_TRUE(Reported("wreck"));
    BdmWriter missing;
    missing.Triangle("nothere.bmp");
    // Reading from bytes reports a missing bitmap and returns 0. Loading the model by stem treats
    // the same trouble as fatal and ends the game.
    EXPECT_EQ(
        ReadBinaryModelBytes(BdmLayout::kDisplay, missing.m_bytes.data(), missing.m_bytes.size(), 0, &model),
        0);
    EXPECT_TRUE(Reported("Failed to load bitmap nothere.bmp"));
}

TEST_F(BinaryModelsTest, EveryCountZeroReadsNothingInEveryLayout) {
    // Builds a file from a number of empty blocks and then whatever the layout puts after them,
    // written by the function passed in.
    auto file = [](int32_t blocks, auto rest) {
        BdmWriter w;
        for (int32_t k = 0; k < blocks; ++k) w.Block({}, {}, {});
        rest(w);
        return w.m_bytes;
    };
    // Fixed vectors have no count in front of them, so they take up their bytes even in a file
    // where every count is 0.
    const auto noVectors = [](BdmWriter& w, int count) {
        for (int k = 0; k < count; ++k) w.Vec(0, 0, 0);
    };
    const struct {
        BdmLayout layout;
        std::vector<uint8_t> bytes;
    } files[] = {
        {BdmLayout::kPlain, file(1,
                                 [](BdmWriter& w) {
                                     w.Bounds(0, 0);
                                     w.Points(0);
                                     w.Wreck(0, "");
                                 })},
        {BdmLayout::kTurret, file(3,
                                  [&](BdmWriter& w) {
                                      w.Bounds(0, 0);
                                      w.I32(0);
                                      w.I32(0);
                                      noVectors(w, 3);
                                      w.Points(0);
                                      w.Wreck(0, "");
                                  })},
        {BdmLayout::kPlunger, file(8,
                                   [&](BdmWriter& w) {
                                       w.Bounds(0, 0);
                                       for (int k = 0; k < 4; ++k) w.I32(0);
                                       noVectors(w, 6);
                                       w.F32(0);
                                       w.F32(0);
                                       w.Wreck(0, "");
                                   })},
        {BdmLayout::kShot, file(1,
                                [](BdmWriter& w) {
                                    w.Bounds(0, 0);
                                    w.I32(0);
                                    w.Points(0);
                                    w.Points(0);
                                    w.Wreck(0, "");
                                })},
        {BdmLayout::kDisplay, file(1, [](BdmWriter&) {})},
    };
    Open();
    for (const auto& f : files) {
        ModelArt* model = nullptr;
        ASSERT_EQ(ReadBinaryModelBytes(f.layout, f.bytes.data(), f.bytes.size(), 0, &model), 1)
            << static_cast<int>(f.layout);
        // Walks the whole tree, so all eight plunger nodes are checked, not just the root. An
        // empty block still gets a node and a mesh, but its arrays are null.
        for (const ModelArt* n = model; n; n = NextInWalk(n, model)) {
            EXPECT_EQ(n->m_mesh->m_vertexCount, 0);
            EXPECT_EQ(n->m_mesh->m_vertices, nullptr);
            EXPECT_EQ(n->m_mesh->m_faces, nullptr);
        }
        DestroyModelTree(model);
    }
    // The loader hands null arrays for the counts of 0.
    m_pack.Add("models\\pnone.bdm", files[0].bytes);
    Open();
    const char* stems[] = {"pnone"};
    // The pointers start at 1 and the counts at -1, so a null or 0 afterwards can only have come
    // from the loader. In the sum below, counts left at -1 would give -3.
    CollisionSphere* spheres = reinterpret_cast<CollisionSphere*>(1);
    float* ports = reinterpret_cast<float*>(1);
    FragmentRecord* wreck = reinterpret_cast<FragmentRecord*>(1);
    int32_t sphereCount = -1, portCount = -1, wreckCount = -1;
    ModelArt* model = nullptr;
    ASSERT_EQ(LoadBinaryModel(0, stems, nullptr, nullptr, &spheres, &sphereCount, &model, &portCount, &ports,
                              &wreckCount, &wreck),
              1);
    EXPECT_EQ(spheres, nullptr);
    EXPECT_EQ(ports, nullptr);
    EXPECT_EQ(wreck, nullptr);
    EXPECT_EQ(sphereCount + portCount + wreckCount, 0);
    DestroyModelTree(model);
}

// With the texture manager running and gGlideTextures set, a face's bitmap no longer points at
// plain pixels: its pixels field leads to a TextureRecord, whose format shows whether the name was
// taken as transparent.
TEST_F(BinaryModelsTest, InAMissionTransparentBitmapsBecomeAlphaTexturesAndOnlyLoadedBitmapsAreKept) {
    m_pack.Add("bitmaps\\only.bmp", SolidBmp(16, 16, 0));
    Open();
    ASSERT_EQ(InitTextureManager(), 1);
    gGlideTextures = 1;
    const struct {
        const char* bitmap;
        int32_t side;
        plat::TexFormat format;
    } cases[] = {{"TrAnSwall.bmp", 0, plat::TexFormat::Ap88},
                 {"tranxwall.bmp", 0, plat::TexFormat::P8},
                 {"wall.bmp", 1, plat::TexFormat::P8},
                 {"only.bmp", 1, plat::TexFormat::P8},  // not in impbmps
                 {"only.bmp", 2, plat::TexFormat::P8}}; // not in rblbmps
    for (const auto& c : cases) {
        BdmWriter w;
        w.Triangle(c.bitmap);
        ModelArt* model = nullptr;
        ASSERT_EQ(
            ReadBinaryModelBytes(BdmLayout::kDisplay, w.m_bytes.data(), w.m_bytes.size(), c.side, &model), 1)
            << c.bitmap;
        const auto* record = static_cast<const TextureRecord*>(model->m_mesh->m_faces[0].texture->pixels);
        EXPECT_EQ(record->info.format, c.format) << c.bitmap;
        DestroyModelTree(model);
    }
    // The folders tried in vain take no slot and print nothing: four paths loaded, one each.
    EXPECT_EQ(ModelBitmapCount(), 4);
    EXPECT_FALSE(Reported("Trouble loading"));
    // The switch goes back to 0 for the tests that follow, and the cached bitmaps, which refer to
    // texture records, are freed while the texture manager still exists.
    gGlideTextures = 0;
    FreeModelBitmapCache();
    FreeTextureManager();
}

TEST_F(BinaryModelsTest, ABitmapInNoFolderEndsTheGameAfterSayingSo) {
    m_pack.Add("models\\pgone.bdm", BdmWriter::Plain("gone.bmp"));
    Open();
    const char* stems[] = {"pgone"};
    ModelArt* model = nullptr;
    // Makes ending the process throw ProcessExit instead, so the test can catch the exit code and
    // carry on. It is switched off again after the catch.
    plat::SetTerminateThrows(true);
    try {
        LoadBinaryModel(0, stems, nullptr, nullptr, nullptr, nullptr, &model, nullptr, nullptr, nullptr,
                        nullptr);
        ADD_FAILURE() << "the game went on";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitNoModelBitmap);
    }
    plat::SetTerminateThrows(false);
    EXPECT_NE(kExitNoModelBitmap, kExitNormal);
    EXPECT_TRUE(Reported("Failed to load bitmap gone.bmp name from binobj."));
    // The failed bitmap leaves no entry behind in the cache.
    EXPECT_EQ(ModelBitmapCount(), 0);
}

TEST_F(BinaryModelsTest, TheViewersTurretReadsNothingAfterTheGunMount) {
    // A turreted file that ends at its gun mount: three triangles, the bounds, two counts, two mounts.
    BdmWriter cut;
    // The blocks get sizes 1, 2 and 3. Compared with the full turret layout, the third vector, the
    // ports and the wreck are absent, yet the display load succeeds and both mounts reach the
    // matrices.
    for (int k = 0; k < 3; ++k) cut.Triangle("wall.bmp", static_cast<float>(k + 1));
    cut.Bounds(5, 3);
    cut.I32(1);
    cut.I32(1);
    cut.Vec(0, 2, 0);
    cut.Vec(0, 0, 1);
    m_pack.Add("models\\pcutt.bdm", cut.m_bytes);
    Open();
    ModelArt* model = nullptr;
    ASSERT_EQ(LoadDisplayModel(&model, "models\\pcutt.bdm", -1), 1);
    EXPECT_EQ(model->m_firstChild->m_modelMatrix.m[1][3], 2);
    EXPECT_EQ(model->m_firstChild->m_firstChild->m_modelMatrix.m[2][3], 1);
    DestroyModelTree(model);
}

// The larger of the two sizes decides the class, in whichever place it stands: 21 beside 20 gives
// 1, 56 beside 55 gives 2, and 100 beside 1 gives 3. A size of exactly 20 still belongs to class
// 0.
TEST(WreckPieceSizeClass, BothLimitsMustHold) {
    EXPECT_EQ(WreckPieceSizeClass(20, 20), 0);
    EXPECT_EQ(WreckPieceSizeClass(20, 21), 1);
    EXPECT_EQ(WreckPieceSizeClass(55, 56), 2);
    EXPECT_EQ(WreckPieceSizeClass(96, 96), 2);
    EXPECT_EQ(WreckPieceSizeClass(100, 1), 3);
}
