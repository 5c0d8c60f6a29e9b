/*
 * Checks the SDF model text parser by feeding it small texts built in place and looking at the
 * node tree, meshes, bitmap slots and reports that come out. Text goes from Model and Triangles
 * through Parse into ParseSDFText, which hangs the groups under the fixture's m_root. Reports and
 * bitmap slots outlast a single parse, so the tests that loop over cases clear the reports before
 * each one. The last test goes through ParseSDFFile and LoadModelArt instead, where the text comes
 * from disk and a fatal one ends the process.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "ModelFilesTest.h"
#include "frame/Bitmaps.h"
#include "frame/ExitCodes.h"
#include "frame/ResourcePack.h"
#include "platform/process/Process.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/SdfParser.h"

namespace {

// A surface of loose triangles, three vertex rows to a face. A row holds three numbers, or five
// with texture coordinates, and its opening brace is never closed. The default index of -1 gives
// faces without a texture; 0 is the first entry of the texture array in use.
std::string Triangles(const std::string& vertexLines, int texIndex = -1) {
    return "  Surface {\n   TexIndex " + std::to_string(texIndex) +
           "\n   Triangles {\n    vertexList {\n     format\n     vertices\n" + vertexLines +
           "    }\n   }\n  }\n  }\n";
}

std::string Model(const std::string& name, const std::string& body) {
    return " Define Model " + name + " {\n" + body + " }\n";
}

class SdfParserTest : public ModelFilesTest {
protected:
    void SetUp() override {
        ModelFilesTest::SetUp();
        ResetModelBitmapCache();
        m_root = new ModelArt("root");
    }
    // The tree goes first, since its faces point at bitmaps that the calls after it free.
    void TearDown() override {
        DestroyModelTree(m_root);
        FreeModelBitmapCache();
        FreeAllBitmaps();
        OpenResourcePackAt(nullptr);
        ModelFilesTest::TearDown();
    }
    // The name is more than a label: its first letter decides which folder the textures are looked
    // for in.
    SdfStatus Parse(const std::string& text, const char* name = "models2\\test.sdf") {
        return ParseSDFText(name, text.data(), text.size(), m_root);
    }

    ModelArt* m_root = nullptr;
};

const std::string kTriangle = "{ 0 0 0\n{ 1 0 0\n{ 0 1 0\n";

} // namespace

// Each group is put in front of its earlier siblings, so B, read last, is the first child and A
// follows it. The transform's fourth row is the translation: 7 8 9 ends up in the last column of
// the matrix, in the same order, without the turn of axes that vertices get.
TEST_F(SdfParserTest, GroupsHangBelowTheRootInReverseOrderWithTheirTransforms) {
    const std::string text = "SDFVersion 1\n"
                             "Define Group A {\n"
                             " Transform {\n  1 0 0 0\n  0 1 0 0\n  0 0 1 0\n  7 8 9 1\n }\n" +
                             Model("a", Triangles(kTriangle)) +
                             " Define Group A1 {\n }\n"
                             "}\n"
                             "Define Group B {\n}\n";
    ASSERT_EQ(Parse(text), SdfStatus::kRead);
    ModelArt* b = m_root->m_firstChild;
    ASSERT_NE(b, nullptr);
    ModelArt* a = b->m_next;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_prev, b);
    EXPECT_EQ(a->m_next, nullptr);
    EXPECT_EQ(b->m_mesh, nullptr);
    ASSERT_NE(a->m_mesh, nullptr);
    EXPECT_STREQ(a->m_mesh->m_name, "a");
    EXPECT_EQ(a->m_mesh->m_faceCount, 1);
    EXPECT_EQ(a->m_modelMatrix.m[0][3], 7.0f);
    EXPECT_EQ(a->m_modelMatrix.m[1][3], 8.0f);
    EXPECT_EQ(a->m_modelMatrix.m[2][3], 9.0f);
    ASSERT_NE(a->m_firstChild, nullptr);
    EXPECT_EQ(a->m_firstChild->m_parent, a);
    // The file's axes: (1, 0, 0) becomes (-1, 0, 0); (0, 1, 0) becomes (0, 0, 1).
    const float* v = a->m_mesh->m_vertices;
    // Negating x turns 0 into -0.0f, which compares equal to 0, so the sign of a zero does not
    // matter here.
    EXPECT_EQ(std::vector<float>(v, v + 9), (std::vector<float>{-0.0f, 0, 0, -1, 0, 0, -0.0f, 0, 1}));
    const PolygonRecord& face = a->m_mesh->m_faces[0];
    EXPECT_EQ(face.vertexCount, 3);
    EXPECT_EQ(face.flags, 5u);
    EXPECT_EQ(face.texture, nullptr);
    // A face's corners point into m_work, not m_vertices; the second corner is entry 1.
    EXPECT_EQ(face.vertices[1], a->m_mesh->m_work + 1);
}

TEST_F(SdfParserTest, CrLfEndsReadTheSameAsLf) {
    std::string text = "SDFVersion 1\nDefine Group A {\n" + Model("a", Triangles(kTriangle)) + "}\n";
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(Parse(crlf), SdfStatus::kRead);
    ASSERT_NE(m_root->m_firstChild, nullptr);
    ASSERT_NE(m_root->m_firstChild->m_mesh, nullptr);
    EXPECT_EQ(m_root->m_firstChild->m_mesh->m_faceCount, 1);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Reports().empty()) << Reports().front();
}

// The leading underscore is dropped and .tga becomes .bmp, so _wall.tga finds bitmaps\wall.bmp in
// the pack. The tabs before the first row check that indentation is skipped.
TEST_F(SdfParserTest, TexturedCornersTurnAxesAndScaleTexelsToTheBitmap) {
    PackWriter pack;
    pack.Add("bitmaps\\wall.bmp", SolidBmp(64, 32, 0));
    OpenPackIn(m_dir, pack);
    const std::string text = "SDFVersion 1\n"
                             "Define TexArray walls {\n # TexControl {\n  fileName _wall.tga\n }\n}\n"
                             "Define Group A {\n" +
                             Model("a", "  Use TexArray walls\n" + Triangles("\t\t\t\t\t{ 1 2 3 0.5 0.25\n"
                                                                             "{ 0 0 0 1.5 0\n{ 4 4 4 0 1\n",
                                                                             0)) +
                             "}\n";
    ASSERT_EQ(Parse(text), SdfStatus::kRead);
    const ModelMesh* m = m_root->m_firstChild->m_mesh;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::vector<float>(m->m_vertices, m->m_vertices + 3), (std::vector<float>{-1, 3, 2}));
    ASSERT_EQ(m->m_faceCount, 1);
    ASSERT_NE(m->m_faces[0].texture, nullptr);
    EXPECT_EQ(m->m_faces[0].texture->width, 64);
    // On a 64 by 32 bitmap u is scaled by 63, and v is flipped and scaled by 31: 0.5 gives 31.5,
    // and 0.25 gives 0.75 * 31 = 23.25. The second corner's u of 1.5 is held to the last texel,
    // 63.
    EXPECT_EQ(std::vector<float>(m->m_uv, m->m_uv + 6), (std::vector<float>{31.5f, 23.25f, 63, 31, 0, 0}));
    EXPECT_EQ(ModelBitmapCount(), 1);
}

// The three file names differ only in their first letter, and only the i leads to impbmps. Both
// arrays name the same bitmap, once with the underscore and once without.
TEST_F(SdfParserTest, TextureFolderFollowsTheModelFileName) {
    Write("impbmps/wall.bmp", "x");
    const std::string text = "SDFVersion 1\n"
                             "Define TexArray t {\n # TexControl {\n  fileName _wall.tga\n }\n}\n"
                             "Define TexArray u {\n # TexControl {\n  fileName wall.tga\n }\n}\n";
    struct Case {
        const char* file;
        const char* path;
    } cases[] = {{"models2\\ipt1mdl.sdf", "impbmps\\wall.bmp"},
                 {"models2\\rpt1mdl.sdf", "bitmaps\\wall.bmp"},
                 {"models2\\ppt1mdl.sdf", "bitmaps\\wall.bmp"}};
    for (const Case& c : cases) {
        Reports().clear();
        // Emptied for each case, so that the count below is of this parse's slots alone.
        FreeModelBitmapCache();
        ResetModelBitmapCache();
        ASSERT_EQ(Parse(text, c.file), SdfStatus::kRead);
        // The bitmap is in no pack: its load is reported with the path it was looked for under.
        EXPECT_TRUE(Reported(std::string("Trouble loading bitmap from ") + c.path)) << c.file;
        // One path named twice takes one slot.
        EXPECT_EQ(ModelBitmapCount(), 1);
    }
    // The same path read from another file takes that slot again.
    ASSERT_EQ(Parse(text, "models2\\ppt2mdl.sdf"), SdfStatus::kRead);
    // The cache was not emptied after the last case, so its slot for bitmaps\wall.bmp is still
    // there to be found.
    EXPECT_EQ(ModelBitmapCount(), 1);
}

// A Use line is resolved when it is read: "later" is defined only after group B, so it is reported
// as missing, and B keeps the shared mesh it already had.
TEST_F(SdfParserTest, ModelsAreSharedReleasedAndLookedUpInDefinitionOrder) {
    const std::string text = "SDFVersion 1\n" + Model("shared", Triangles(kTriangle)) +
                             Model("unused", Triangles(kTriangle)) +
                             "Define Group A {\n Use Model shared\n}\n"
                             "Define Group B {\n Use Model shared\n Use Model later\n}\n" +
                             Model("later", Triangles(kTriangle));
    ASSERT_EQ(Parse(text), SdfStatus::kRead);
    ModelArt* b = m_root->m_firstChild;
    ModelArt* a = b->m_next;
    ASSERT_NE(a->m_mesh, nullptr);
    EXPECT_EQ(a->m_mesh, b->m_mesh); // one mesh for both nodes, released once with the tree
    EXPECT_EQ(a->m_mesh->m_users, 2);
    EXPECT_TRUE(Reported("Can't find model with name \"later\", used by group B"));
}

TEST_F(SdfParserTest, CornersShareVerticesOnlyAtExactlyTheSamePosition) {
    const float nextUp = std::nextafter(1.0f, 2.0f);
    char shifted[64];
    // Nine significant digits are enough for a float to survive the trip through text; fewer could
    // round this one back to 1.
    std::snprintf(shifted, sizeof shifted, "{ %.9g 0 0\n", nextUp);
    const std::string text =
        "SDFVersion 1\nDefine Group A {\n" +
        Model("a", Triangles(kTriangle + "{ 0 0 0\n{ 1 0 0\n{ 5 5 5\n{ 9 9 9\n") +
                       "  Surface {\n   Triangles {\n    vertexList {\n     format\n     vertices\n" +
                       std::string(shifted) + "{ 0 0 0\n{ 0 1 0\n    }\n   }\n  }\n  }\n") +
        "}\n";
    ASSERT_EQ(Parse(text), SdfStatus::kRead);
    const ModelMesh* m = m_root->m_firstChild->m_mesh;
    ASSERT_NE(m, nullptr);
    // Seven corners of the first surface: two faces, the seventh left over. Three more corners in
    // the second surface: one face. Positions: 0, 1, (0 1 0), 5, 9 and the one a bit past 1.
    EXPECT_EQ(m->m_faceCount, 3);
    // Sharing reaches across surfaces: the second one's (0 0 0) and (0 1 0) add nothing. The
    // left-over corner at 9 makes no face but still counts as a vertex.
    EXPECT_EQ(m->m_vertexCount, 6);
}

// A line is cut after 255 characters, so the group's definition behind the x's is read as a line
// of its own. The second row is one number short and "oops" stands where the closing bracket
// belongs; the rows after the short one are still read.
TEST_F(SdfParserTest, LongLinesSplitAndBadRowsAreReportedButReadingGoesOn) {
    const std::string text = "SDFVersion 1\n" + std::string(255, 'x') + "Define Group A {\n" +
                             " Transform {\n  1 0 0 0\n  0 1 0\n  0 0 1 0\n  4 5 6 1\n  oops\n" + "}\n";
    ASSERT_EQ(Parse(text), SdfStatus::kRead);
    ASSERT_NE(m_root->m_firstChild, nullptr);
    const Matrix34& m = m_root->m_firstChild->m_modelMatrix;
    EXPECT_TRUE(Reported("Problem with second row of transform"));
    EXPECT_TRUE(Reported("Problem with closing bracket of transform"));
    EXPECT_FALSE(Reported("Problem with first row"));
    EXPECT_EQ(m.m[0][3], 4.0f);
    EXPECT_EQ(m.m[2][3], 6.0f);
    EXPECT_EQ(m.m[1][1], 1.0f);
}

// kFailed is for texts that are no model file or lack a needed name, kFatal for a texture without
// a file name. Damage further inside is only reported, and the parse still gives kRead.
TEST_F(SdfParserTest, MalformedFilesFailOrAreSkippedWithoutReadingPastTheirData) {
    struct Case {
        const char* what;
        std::string text;
        SdfStatus status;
        const char* report;
    } cases[] = {
        {"empty", "", SdfStatus::kFailed, "Can't get first line or file is empty"},
        {"not a model", "Hello\n", SdfStatus::kFailed, "is not an SDF File"},
        {"model without name", "SDFVersion\nDefine Model\n", SdfStatus::kFailed,
         "sscanf failed to get Model name"},
        {"tex array without name", "SDFVersion\nDefine TexArray \n", SdfStatus::kFailed, "Tex Array name"},
        {"texture without file name", "SDFVersion\nDefine TexArray t {\n# TexControl {\nfileName\n",
         SdfStatus::kFatal, "Failed to find texture file name"},
        {"corner outside the list",
         "SDFVersion\nDefine Group A {\nDefine Model m {\nSurface {\nTriMesh {\nvertexList "
         "{\nformat\nvertices\n"
         "{ 0 0 0\n{ 1 0 0\n{ 0 1 0\n}\n}\nvertexIndices {\n0 1 2\n-1 0 1\n0 1 0\n}\n}\n}\n}\n}\n",
         SdfStatus::kRead, "names a corner outside the vertex list"},
        {"texture index outside the list",
         "SDFVersion\nDefine Group A {\n" + Model("m", Triangles(kTriangle, 3)), SdfStatus::kRead,
         "Texture index 3 is not in the current texture list"},
        {"ends inside blocks",
         "SDFVersion\nDefine Group A {\nDefine Group B {\nDefine Model m {\nSurface {\n", SdfStatus::kRead,
         "\"models2\\test.sdf\" ends inside a block: the file is cut short"},
        {"nested too deep",
         "SDFVersion\n" + std::string("Define Group g {\n") +
             [] {
                 std::string s;
                 // With the group before them this makes 41 open at once.
                 for (int i = 0; i < 40; ++i) s += "Define Group g {\n";
                 return s;
             }(),
         SdfStatus::kRead, "nested too deep"},
        {"vertex not a number",
         "SDFVersion\nDefine Group A {\n" + Model("m", Triangles("{ 1e999 0 0\n{ x\n{ 0 0 1\n")),
         SdfStatus::kRead, "Could not find non-textured face coordinate"},
    };
    for (Case& c : cases) {
        Reports().clear();
        DestroyModelTree(m_root);
        // A fresh root for each case, so no groups of an earlier text hang below it.
        m_root = new ModelArt("root");
        EXPECT_EQ(Parse(c.text), c.status) << c.what;
        if (c.report) {
            EXPECT_TRUE(Reported(c.report)) << c.what;
        }
    }
    // The corner case kept its one good face.
    ModelArt* root = new ModelArt("root");
    // Picked by position: a case added before this one must move the index.
    const std::string good = cases[5].text;
    ASSERT_EQ(ParseSDFText("m", good.data(), good.size(), root), SdfStatus::kRead);
    // Rows 0 1 2 and 0 1 0 are kept, the second although it names a corner twice; -1 0 1 is
    // dropped.
    EXPECT_EQ(root->m_firstChild->m_mesh->m_faceCount, 2);
    DestroyModelTree(root);
}

TEST_F(SdfParserTest, FilesAreFoundByTheGamesNameAndTheFatalCaseEndsTheGame) {
    // Written with other capitals and a forward slash than the name asked for below, so the lookup
    // has to bridge both.
    Write("MODELS2/Box.SDF", "SDFVersion\nDefine Group A {\n" + Model("m", Triangles(kTriangle)) + "}\n");
    EXPECT_EQ(ParseSDFFile("models2\\box.sdf", m_root, 1), 1);
    // With a last argument of 0 a missing file is not reported; with 1 it is. The result is 0
    // either way.
    EXPECT_EQ(ParseSDFFile("models2\\none.sdf", m_root, 0), 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(ParseSDFFile("models2\\none.sdf", m_root, 1), 0);
    EXPECT_TRUE(Reported("Can't open file \"models2\\none.sdf\"."));

    ModelArt* single = LoadModelArt("models2\\box.sdf");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_parent, nullptr);
    // The triangle's x runs from -1 to 0, half of which is 0.5.
    EXPECT_FLOAT_EQ(single->m_mesh->m_halfExtents[0], 0.5f);
    DestroyModelTree(single);

    Write("models2/bad.sdf", "SDFVersion\nDefine TexArray t {\n# TexControl {\nfileName\n}\n}\n");
    // Makes the end of the process an exception that can be caught here.
    plat::SetTerminateThrows(true);
    try {
        ParseSDFFile("models2\\bad.sdf", m_root, 1);
        ADD_FAILURE() << "the game went on";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitNoTextureName);
    }
    // ADD_FAILURE does not leave the test, so the switch is put back on that road too.
    plat::SetTerminateThrows(false);
}
