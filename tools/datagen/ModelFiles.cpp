#include "ModelFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/WreckModelRegistry.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTextureSize = 32;

// A box in the game's axes (x right, y up, z forward): centre and half sizes.
struct Box {
    float c[3];
    float h[3];
};

// The eight corners, and the six sides as corner numbers turning the same way seen from outside.
void Corners(const Box& b, float out[8][3]) {
    // Corners 0 to 3 go round the back face (low z) and 4 to 7 round the front one in the same
    // order. Corner 0 is low on all three axes and corner 6 is high on all three. kSides and the
    // vertex numbers in AscFile depend on this numbering.
    for (int i = 0; i < 8; ++i) {
        out[i][0] = b.c[0] + ((i == 1 || i == 2 || i == 5 || i == 6) ? b.h[0] : -b.h[0]);
        out[i][1] = b.c[1] + ((i == 2 || i == 3 || i == 6 || i == 7) ? b.h[1] : -b.h[1]);
        out[i][2] = b.c[2] + (i >= 4 ? b.h[2] : -b.h[2]);
    }
}
// In order: back, front, bottom, top, left, right. Each row goes round the side's edge, so its
// first and third corners are the ends of a diagonal; the splits into triangles rely on that.
const int kSides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};

// Files keep their own axes: a game point (x, y, z) is written as (-x, z, y), and v from the other edge.
std::string FileVertex(const float* p, float u, float v) {
    char line[160];
    // The point (1, 2, 3) with v 0 is written as -1 3 2 with v 1. Negating x and swapping y with z
    // are two mirrorings that cancel out, so the turning direction of kSides survives in the file.
    std::snprintf(line, sizeof line, "\t\t\t\t\t{ %.3f %.3f %.3f %.3f %.3f }\n", -p[0], p[2], p[1], u,
                  1.0f - v);
    return line;
}

std::string BoxTriangles(const Box& b) {
    float p[8][3];
    Corners(b, p);
    // Texture coordinates by position within a side, not by box corner, so each side shows the
    // whole picture.
    static const float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    std::string s;
    // Each side is cut along its 0-2 diagonal into two triangles. Vertices are written out in full
    // rather than shared, which makes 6 sides x 6 = 36 lines a box.
    for (const auto& side : kSides)
        for (int t : {0, 1, 2, 0, 2, 3}) s += FileVertex(p[side[t]], kU[t], kV[t]);
    return s;
}

// A model file: one group per box, each with its own textured model.
std::string SdfFile(const std::vector<Box>& boxes) {
    // All groups share this one skin. WriteModelFiles searches the finished text for _side.tga to
    // swap in another texture; if the name changes here, that search finds nothing and the replace
    // throws.
    std::string s = "SDFVersion 1.0\n"
                    "Define TexArray skin {\n  # TexControl {\n    fileName _side.tga\n  }\n}\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const std::string n = std::to_string(i);
        s += "Define Group part" + n + " {\n  Define Model part" + n +
             " {\n    Use TexArray skin\n    Surface {\n      TexIndex 0\n      Triangles {\n        "
             "vertexList {\n"
             "          format { texturedVertices }\n          vertices {\n" +
             BoxTriangles(boxes[i]) + "          }\n        }\n      }\n    }\n  }\n}\n";
    }
    return s;
}

// A building's collision: the box's sides as two triangles each, the diagonals inside the side.
std::string AscFile(const Box& b) {
    float p[8][3];
    Corners(b, p);
    // The counts are fixed at one box: 8 shared corners and 6 x 2 faces.
    std::string s = "Named object: \"collision\"\nTri-mesh, Vertices: 8     Faces: 12\nVertex list:\n";
    char line[160];
    for (int i = 0; i < 8; ++i) {
        // The same change of axes as in FileVertex; the two must agree or the collision would not
        // lie over the visible model.
        std::snprintf(line, sizeof line, "Vertex %d:  X:%.3f     Y:%.3f     Z:%.3f\n", i, -p[i][0], p[i][2],
                      p[i][1]);
        s += line;
    }
    s += "Face list:\n";
    int face = 0;
    for (const auto& side : kSides) {
        // The edge flags are 0 on the diagonal. Side 0, 3, 2, 1 gives face 0 3 2, whose diagonal
        // is CA, and then face 0 2 1, where the same diagonal is AB.
        std::snprintf(line, sizeof line, "Face %d:    A:%d B:%d C:%d AB:1 BC:1 CA:0\n", face++, side[0],
                      side[1], side[2]);
        s += line;
        std::snprintf(line, sizeof line, "Face %d:    A:%d B:%d C:%d AB:0 BC:1 CA:1\n", face++, side[0],
                      side[2], side[3]);
        s += line;
    }
    return s;
}

// The size of a kind's models, in world units.
float SizeOf(uint8_t kind, int16_t index) {
    // The tests run in order and compare kind numbers, so renumbering kinds changes sizes. Index 7
    // of an upgrade carrier gives 400 + 20 * 2 = 440; scenery grows with its index without
    // wrapping; index 13 of a kind that reaches the last line gives 1500 + 100 * 3 = 1800.
    if (kind < kKindWraith) return 60.0f;
    if (kind == kKindWraith) return 600.0f;
    if (kind <= kKindUpgradeCarrier) return 400.0f + 20.0f * (index % 5);
    if (kind == kKindSceneryProp) return 300.0f + 40.0f * index;
    if (kind >= kKindTeleporter) return 500.0f;
    return 1500.0f + 100.0f * (index % 10);
}

// Writes the file set for each model shape. Every shape is laid out in fractions of the size s and
// stands on y 0, and a set stops at its first file that fails. The folder is not created here, so
// it must exist before the first Write.
class Writer {
public:
    explicit Writer(const fs::path& out) : m_folder(out / "models2") {}

    bool Write(const char* stem, const char* suffix, const std::string& text) {
        const fs::path path = m_folder / (std::string(stem) + suffix);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // The close comes first in the test so that the file is closed after a short write too.
        return std::fclose(f) == 0 && ok;
    }

    bool Simple(const char* stem, float s) {
        // With s 60 the body is 36 wide, 24 high and 60 long, and the top sits on it from y 24 to
        // 36.
        const Box body{{0, s * 0.2f, 0}, {s * 0.3f, s * 0.2f, s * 0.5f}};
        const Box top{{0, s * 0.5f, -s * 0.1f}, {s * 0.2f, s * 0.1f, s * 0.25f}};
        return Write(stem, "mdl.sdf", SdfFile({body, top})) && Write(stem, "cll.sdf", SdfFile({body, top}));
    }

    bool Turret(const char* stem, float s) {
        const Box base{{0, s * 0.15f, 0}, {s * 0.35f, s * 0.15f, s * 0.5f}};
        const Box turret{{0, s * 0.4f, 0}, {s * 0.2f, s * 0.1f, s * 0.2f}};
        const Box gun{{0, s * 0.42f, s * 0.4f}, {s * 0.04f, s * 0.04f, s * 0.25f}};
        // The gun reaches from z 0.15s to 0.65s, so its rear end lies inside the turret, whose
        // front is at 0.2s. The hinge is centred at the gun's height close to that rear end.
        const Box hinge{{0, s * 0.42f, s * 0.16f}, {s * 0.02f, s * 0.02f, s * 0.02f}};
        return Write(stem, "bmdl.sdf", SdfFile({base})) && Write(stem, "bcll.sdf", SdfFile({base})) &&
               Write(stem, "tmdl.sdf", SdfFile({turret})) && Write(stem, "tcll.sdf", SdfFile({turret})) &&
               Write(stem, "gmdl.sdf", SdfFile({gun})) && Write(stem, "gcll.sdf", SdfFile({gun})) &&
               Write(stem, "piv.sdf", SdfFile({hinge}));
    }

    bool Plunger(const char* stem, float s) {
        const Box base{{0, s * 0.1f, 0}, {s * 0.5f, s * 0.1f, s * 0.5f}};
        const Box plunger{{0, s * 0.4f, 0}, {s * 0.1f, s * 0.2f, s * 0.1f}};
        const Box first{{s * 0.25f, s * 0.3f, 0}, {s * 0.05f, s * 0.1f, s * 0.05f}};
        const Box second{{s * 0.25f, s * 0.5f, 0}, {s * 0.04f, s * 0.1f, s * 0.04f}};
        // Pivot boxes keep a half size of 4 whatever s is; what varies is their centre. The first
        // three mark the foot of the first arm (0.2s), the joint between the arms (0.4s) and the
        // top of the second (0.6s); the fourth lies on top of the plunger.
        auto point = [&](float y) { return Box{{s * 0.25f, y, 0}, {4, 4, 4}}; };
        return Write(stem, "bmdl.sdf", SdfFile({base})) && Write(stem, "bcll.sdf", SdfFile({base})) &&
               Write(stem, "pmdl.sdf", SdfFile({plunger})) && Write(stem, "pcll.sdf", SdfFile({plunger})) &&
               Write(stem, "tmdl.sdf", SdfFile({first})) && Write(stem, "tcll.sdf", SdfFile({first})) &&
               Write(stem, "gmdl.sdf", SdfFile({second})) && Write(stem, "gcll.sdf", SdfFile({second})) &&
               Write(stem, "1piv.sdf", SdfFile({point(s * 0.2f)})) &&
               Write(stem, "2piv.sdf", SdfFile({point(s * 0.4f)})) &&
               Write(stem, "3piv.sdf", SdfFile({point(s * 0.6f)})) &&
               Write(stem, "4piv.sdf", SdfFile({Box{{0, s * 0.6f, 0}, {4, 4, 4}}}));
    }

    // The pieces a destroyed object breaks into: a slab, a block and a shard, one model each, every one
    // well within the largest wreck size class (96 vertices and faces).
    bool Wreck(const char* stem, float s) {
        // SdfFile gives each box its own group and model, which is what makes three pieces. A
        // piece has 36 written vertices and 12 triangles.
        const Box slab{{0, s * 0.05f, 0}, {s * 0.3f, s * 0.05f, s * 0.3f}};
        const Box block{{s * 0.2f, s * 0.2f, s * 0.1f}, {s * 0.15f, s * 0.1f, s * 0.15f}};
        const Box shard{{-s * 0.2f, s * 0.15f, -s * 0.2f}, {s * 0.05f, s * 0.15f, s * 0.08f}};
        return Write(stem, "wrk.sdf", SdfFile({slab, block, shard}));
    }

    bool Building(const char* stem, float s) {
        // Only the hall collides, as AscFile takes a single box; the tower standing on its roof at
        // 0.5s is just seen.
        const Box hall{{0, s * 0.25f, 0}, {s * 0.5f, s * 0.25f, s * 0.4f}};
        const Box tower{{s * 0.3f, s * 0.6f, s * 0.2f}, {s * 0.1f, s * 0.1f, s * 0.1f}};
        return Write(stem, "mdl.sdf", SdfFile({hall, tower})) && Write(stem, "cll.asc", AscFile(hall));
    }

private:
    fs::path m_folder;
};

// A texture of one colour with a darker frame; the sides differ by colour. Grey-scale colours.
std::vector<uint8_t> TextureBmp(uint8_t colour) {
    const int32_t n = kTextureSize;
    std::vector<uint8_t> pixels(static_cast<size_t>(n) * n, colour);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                pixels[y * n + x] = static_cast<uint8_t>(colour - 6);
    plat::PaletteEntry grey[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = static_cast<uint8_t>(i);
        grey[i] = plat::PaletteEntry{v, v, v, 0};
    }
    return EncodeBmp8(n, n, pixels.data(), grey);
}

// A texture whose width is not a multiple of 4, so its bitmap rows carry padding: columns in five
// shades, a column's colour telling where it lies.
constexpr int32_t kOddTextureWidth = 30;
// Texels run from 120 to 129. Column shades go up in steps of 2, which leaves the odd values to
// mark row 0, so a picture read upside down is noticed.
constexpr uint8_t kOddTextureBase = 120;
constexpr const char* kOddTextureModel = "oddtex";

// Texel (7, 0) is 120 + 2 * 2 + 1 = 125, and (7, 1) is 124. The writer and the check both call
// this, so the expected picture is defined once.
uint8_t OddTexel(int32_t x, int32_t y) {
    return static_cast<uint8_t>(kOddTextureBase + (x % 5) * 2 + (y == 0 ? 1 : 0));
}

std::vector<uint8_t> OddTextureBmp() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kOddTextureWidth) * kTextureSize);
    for (int32_t y = 0; y < kTextureSize; ++y)
        for (int32_t x = 0; x < kOddTextureWidth; ++x) pixels[y * kOddTextureWidth + x] = OddTexel(x, y);
    plat::PaletteEntry grey[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = static_cast<uint8_t>(i);
        grey[i] = plat::PaletteEntry{v, v, v, 0};
    }
    return EncodeBmp8(kOddTextureWidth, kTextureSize, pixels.data(), grey);
}

// Kept outside VerifyModelFiles because its sink lambda captures nothing. The list holds copies,
// so it can still be printed after the sink is removed.
std::vector<std::string>& Errors() {
    static std::vector<std::string> errors;
    return errors;
}

} // namespace

bool WriteModelFiles(const fs::path& out, PackWriter& pack) {
    fs::create_directories(out / "models2");
    // Grey for the player's side and the world's things, red for the Imperium, green for the rebels.
    const struct {
        const char* folder;
        uint8_t colour;
    } kSkins[] = {{"bitmaps", 104}, {"impbmps", 24}, {"rblbmps", 56}};
    // Each skin goes both into the pack and loose under out. This loop also creates the bitmaps
    // folder that the beam pictures and odd.bmp are written to below, so it has to come first.
    for (const auto& skin : kSkins) {
        const std::vector<uint8_t> bmp = TextureBmp(skin.colour);
        pack.Add(std::string(skin.folder) + "\\side.bmp", bmp, true);
        fs::create_directories(out / skin.folder);
        FILE* f = std::fopen((out / skin.folder / "side.bmp").c_str(), "wb");
        if (!f) return false;
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
    }
    // The flame and spline beams' pictures, orange and violet.
    for (const auto& beam : {std::pair<const char*, uint8_t>{"flame.bmp", 232}, {"spline.bmp", 200}}) {
        const std::vector<uint8_t> bmp = TextureBmp(beam.second);
        pack.Add(std::string("bitmaps\\") + beam.first, bmp, true);
        FILE* f = std::fopen((out / "bitmaps" / beam.first).c_str(), "wb");
        if (!f) return false;
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
    }
    // A box model for the tests whose texture is 30 texels wide.
    const std::vector<uint8_t> odd = OddTextureBmp();
    pack.Add("bitmaps\\odd.bmp", odd, true);
    if (FILE* f = std::fopen((out / "bitmaps" / "odd.bmp").c_str(), "wb")) {
        std::fwrite(odd.data(), 1, odd.size(), f);
        std::fclose(f);
    } else {
        return false;
    }
    Writer writer(out);
    std::string oddModel = SdfFile({Box{{0, 30, 0}, {30, 30, 30}}});
    // 9 is the length of _side.tga.
    oddModel.replace(oddModel.find("_side.tga"), 9, "_odd.tga");
    if (!writer.Write(kOddTextureModel, "mdl.sdf", oddModel)) return false;
    // The power-up models, small boxes.
    for (const char* stem : {"wpu1", "wpu2", "wpu3", "wpu4", "wpu5"})
        if (!writer.Simple(stem, 60.0f)) return false;
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k) {
        const ObjectKindEntry& e = kinds[k];
        // A kind without stems has no files to write. The index picks the stem and also feeds
        // SizeOf, so neighbouring models can differ in size.
        for (int16_t i = 0; e.stems && i < e.capacity; ++i) {
            const float s = SizeOf(e.kind, i);
            bool ok = true;
            switch (e.set) {
            case ModelSet::kSimple:
                ok = writer.Simple(e.stems[i], s);
                break;
            case ModelSet::kTurret:
                ok = writer.Turret(e.stems[i], s);
                break;
            case ModelSet::kPlunger:
                ok = writer.Plunger(e.stems[i], s);
                break;
            case ModelSet::kBuilding:
                ok = writer.Building(e.stems[i], s);
                break;
            case ModelSet::kNone:
                break;
            }
            // Wreck pieces depend on the table flag and not on the shape, so a kind of set kNone
            // can still get them.
            if (ok && (e.tables & kKindTableWreck)) ok = writer.Wreck(e.stems[i], s);
            if (!ok) {
                std::fprintf(stderr, "datagen: could not write the models of %s\n", e.stems[i]);
                return false;
            }
        }
    }
    return true;
}

bool VerifyModelFiles(const fs::path& out) {
    plat::Fs().SetRoot(out.string());
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    Errors().clear();
    // The sink has to be in place before the first load, since complaints the loaders make as
    // debug text are caught here. Text without the word Error is dropped.
    plat::SetDebugOutputSink([](const char* text) {
        if (std::strstr(text, "Error")) Errors().push_back(text);
    });
    ResetModelBitmapCache();
    InitWreckModelTable();
    int32_t count = 0, sets = 0, fragments = 0;
    std::vector<std::string> missing;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k) {
        const ObjectKindEntry& e = kinds[k];
        // These wishes come from the same table flags the writer used; the wreck flag must match,
        // or the loader would look for pieces that were not written, or skip ones that were.
        const ModelSetWants wants{e.tables & kKindTablePorts || e.gunPorts, (e.tables & kKindTableWreck) != 0,
                                  e.orderByZ};
        for (int16_t i = 0; e.stems && i < e.capacity; ++i) {
            std::string gone;
            switch (e.set) {
            case ModelSet::kSimple: {
                SimpleModelSet set;
                gone = LoadModelAndCollision(i, e.stems, &set, wants);
                // The count is taken before the set is freed. The registry is compared with the
                // sum only after the loop, so registered fragments must outlast their sets.
                fragments += set.wreck.count;
                FreeSimpleModelSet(&set);
                break;
            }
            case ModelSet::kTurret: {
                TurretModelSet set;
                gone = LoadTurretModels(i, e.stems, &set, wants);
                fragments += set.wreck.count;
                FreeTurretModelSet(&set);
                break;
            }
            case ModelSet::kPlunger: {
                PlungerModelSet set;
                gone = LoadPlungerModels(i, e.stems, &set, wants);
                fragments += set.wreck.count;
                FreePlungerModelSet(&set);
                break;
            }
            case ModelSet::kBuilding: {
                BuildingModelSet set;
                gone = LoadShotModels(i, e.stems, &set, wants);
                fragments += set.wreck.count;
                FreeBuildingModelSet(&set);
                break;
            }
            case ModelSet::kNone:
                break;
            }
            if (!gone.empty()) missing.push_back(gone);
            ++sets;
        }
    }
    // The texture 30 texels wide reads back without its rows' padding: its width is its row pitch.
    const ModelTexture* odd = ModelBitmapForPath("bitmaps\\odd.bmp");
    // Size and pointer are tested first, and the loops run only while oddGood holds, so a missing
    // or differently sized texture is not read. Row 1 starts at byte 30 here; with the padding
    // left in it would start at 32.
    bool oddGood = odd && odd->pixels && odd->width == kOddTextureWidth && odd->height == kTextureSize;
    for (int32_t y = 0; oddGood && y < kTextureSize; ++y)
        for (int32_t x = 0; oddGood && x < kOddTextureWidth; ++x)
            oddGood = static_cast<const uint8_t*>(odd->pixels)[y * kOddTextureWidth + x] == OddTexel(x, y);
    if (!oddGood) std::fprintf(stderr, "datagen: the 30-texel texture does not read back packed\n");
    // Every kind with a wreck table broke into registered fragments of a size class a piece can hold.
    bool wrecksFit = fragments > 0 && fragments == WreckModelCount();
    for (int32_t i = 0; i < WreckModelCount(); ++i) wrecksFit = wrecksFit && WreckSizeClass(i) >= 0;
    // The results are already held in locals and in Errors, so everything global is released
    // before reporting, on success and failure alike.
    FreeWreckModels();
    FreeModelBitmapCache();
    FreeAllBitmaps();
    plat::SetDebugOutputSink(nullptr);
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot("");
    for (const std::string& m : missing) std::fprintf(stderr, "datagen: no model in %s\n", m.c_str());
    // The caught text is printed as it came, with no line end added.
    for (const std::string& e : Errors()) std::fprintf(stderr, "datagen: %s", e.c_str());
    if (!wrecksFit) std::fprintf(stderr, "datagen: the wreck models do not read back as fragments\n");
    // Tested only after all messages are out, so one run shows every kind of problem.
    if (!missing.empty() || !Errors().empty() || !wrecksFit || !oddGood) return false;
    std::printf("datagen: %d model sets and %d wreck fragments read back\n", static_cast<int>(sets),
                static_cast<int>(fragments));
    return true;
}
