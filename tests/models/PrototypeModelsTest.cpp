/*
 * Writes small box models as text files and checks what the prototype loaders make of them: gun
 * ports, simple sets, turret sets and building sets. A loader finds its files by a stem and
 * returns an empty string on success or the name of the file it lacked. Loading also changes axes:
 * a file point (x, y, z) becomes (-x, z, y), so the expected numbers below have the file's y and z
 * swapped.
 */
#include <cmath>
#include <string>

#include "ModelFilesTest.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "world/PrototypeModels.h"

namespace {

// An untextured box given in the file's own axes, as one group of a model file.
std::string SdfBox(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Corners of a side run counter-clockwise seen from outside the box, in the file's own axes.
    static const int kSides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::string s =
        "SDFVersion 1\nDefine Group g {\n Define Model m {\n  Surface {\n   Triangles {\n    vertexList {\n"
        "     format\n     vertices {\n";
    char line[96];
    // The format has no index list here, so the two triangles of a side are written out in full:
    // corners 0, 1, 2 and 0, 2, 3, which makes 36 vertices.
    for (const auto& side : kSides)
        for (int t : {0, 1, 2, 0, 2, 3}) {
            std::snprintf(line, sizeof line, "{ %g %g %g }\n", p[side[t]][0], p[side[t]][1], p[side[t]][2]);
            s += line;
        }
    return s + "     }\n    }\n   }\n  }\n }\n}\n";
}

std::string AscBox(float x1, float y1, float z1) {
    std::string s = "Vertex list:\n";
    const float p[8][3] = {{0, 0, 0},  {x1, 0, 0},  {x1, y1, 0},  {0, y1, 0},
                           {0, 0, z1}, {x1, 0, z1}, {x1, y1, z1}, {0, y1, z1}};
    char line[128];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(line, sizeof line, "Vertex %d: X:%g Y:%g Z:%g\n", i, p[i][0], p[i][1], p[i][2]);
        s += line;
    }
    static const int kSides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    int face = 0;
    // Splits a side along the diagonal q[0] to q[2] and marks that edge 0 in both triangles: CA in
    // the first, AB in the second. The building test gets six collision faces from these twelve
    // triangles.
    for (const auto& q : kSides) {
        std::snprintf(line, sizeof line, "Face %d: A:%d B:%d C:%d AB:1 BC:1 CA:0\n", face++, q[0], q[1],
                      q[2]);
        s += line;
        std::snprintf(line, sizeof line, "Face %d: A:%d B:%d C:%d AB:0 BC:1 CA:1\n", face++, q[0], q[2],
                      q[3]);
        s += line;
    }
    return s;
}

class PrototypeModelsTest : public ModelFilesTest {
protected:
    void SetUp() override {
        ModelFilesTest::SetUp();
        ResetModelBitmapCache();
    }
    void TearDown() override {
        // The cache goes before the base class takes the file root and the folder away.
        FreeModelBitmapCache();
        ModelFilesTest::TearDown();
    }
    // Reads three floats from p, so callers first make sure that the list holds a point.
    void ExpectPoint(const float* p, float x, float y, float z, const char* what) {
        EXPECT_NEAR(p[0], x, 1e-4f) << what;
        EXPECT_NEAR(p[1], y, 1e-4f) << what;
        EXPECT_NEAR(p[2], z, 1e-4f) << what;
    }
};

} // namespace

TEST(PrototypeModels, SpheresByZAreSortedSmallestFirstAndNotStably) {
    CollisionSphere s[3] = {};
    s[0].m_centre[2] = 1; // A
    s[1].m_centre[2] = 1; // B
    s[2].m_centre[2] = 0; // C
    s[0].m_radius = 10;
    s[1].m_radius = 20;
    s[2].m_radius = 30;
    // The radii serve as name tags. C has the lowest z and comes first; A and B tie and come out
    // as B, A. A stable sort would keep A before B and fail here.
    SortCollisionSpheresByZ(s, 3);
    EXPECT_EQ(s[0].m_radius, 30);
    EXPECT_EQ(s[1].m_radius, 20);
    EXPECT_EQ(s[2].m_radius, 10);
}

TEST_F(PrototypeModelsTest, GunPortsComeFromTheStemWhenThereIsNoPortFile) {
    const char* const stems[] = {"ppt1", "rht1", "wxx1", "xtt1"};
    const float zero[3] = {0, 0, 0};
    PointList ports;
    // With no port file, the stem decides: four ports for ppt1, one for rht1, and none, with a
    // null list, for wxx1.
    LoadGunPort(stems, 0, &ports, zero);
    EXPECT_EQ(ports.count, 4);
    GameFree(ports.points);
    // Clears the freed pointer before the list is used again.
    ports = {};
    LoadGunPort(stems, 1, &ports, zero);
    ASSERT_EQ(ports.count, 1);
    ExpectPoint(ports.points, 0, 0, 573, "heavy turret");
    GameFree(ports.points);
    ports = {};
    LoadGunPort(stems, 2, &ports, zero);
    EXPECT_EQ(ports.count, 0);
    EXPECT_EQ(ports.points, nullptr);
    // A port file wins, relative to the reference point.
    Write("models2/xtt1gpo.sdf", SdfBox(0, 0, 0, 2, 2, 2));
    const float reference[3] = {1, 1, 1};
    // The middle of the box, (1, 1, 1) in the file, becomes (-1, 1, 1); less the reference point
    // it is (-2, 0, 0).
    LoadGunPort(stems, 3, &ports, reference);
    ASSERT_EQ(ports.count, 1);
    ExpectPoint(ports.points, -2, 0, 0, "port file");
    GameFree(ports.points);
}

TEST_F(PrototypeModelsTest, SimpleSetIsCentredAndASingleCollisionMeshGivesNoSpheres) {
    Write("models2/tzz1mdl.sdf", SdfBox(0, 0, 0, 10, 4, 6));
    Write("models2/tzz1cll.sdf", SdfBox(0, 0, 0, 10, 4, 6));
    const char* const stems[] = {"tzz1"};
    SimpleModelSet set;
    ASSERT_EQ(LoadModelAndCollision(0, stems, &set, {true, true, true}), "");
    ASSERT_NE(set.model, nullptr);
    // The box is 10 by 4 by 6 in the file, so the half extents are 5, 3 and 2 once y and z change
    // places. The radius below is 0.8 of their length, sqrt(25 + 9 + 4).
    ExpectPoint(set.extents, 5, 3, 2, "extents");
    EXPECT_EQ(set.sphereCount, 0);
    EXPECT_EQ(set.spheres, nullptr);
    EXPECT_FLOAT_EQ(set.radius, 0.8f * std::sqrt(38.0f));
    // The stem names no port default; the model node left its file's tree.
    EXPECT_EQ(set.ports.count, 0);
    EXPECT_EQ(set.model->m_parent, nullptr);
    FreeSimpleModelSet(&set);

    // Without its collision file the set is not made, and the file is named.
    const char* const lone[] = {"lon1"};
    Write("models2/lon1mdl.sdf", SdfBox(0, 0, 0, 1, 1, 1));
    // The model file is there, yet the set's model is null after the failure, so there is nothing
    // to free.
    EXPECT_EQ(LoadModelAndCollision(0, lone, &set, {}), "models2\\lon1cll.sdf");
    EXPECT_EQ(set.model, nullptr);
}

TEST_F(PrototypeModelsTest, TurretSetHangsTheGunFromTheTurretWithPivotsAndHinge) {
    Write("models2/xtt1bmdl.sdf", SdfBox(0, 0, 0, 10, 10, 2));
    Write("models2/xtt1bcll.sdf", SdfBox(0, 0, 0, 10, 10, 2));
    Write("models2/xtt1tmdl.sdf", SdfBox(4, 4, 2, 6, 6, 4));
    Write("models2/xtt1tcll.sdf", SdfBox(4, 4, 2, 6, 6, 4));
    Write("models2/xtt1gmdl.sdf", SdfBox(4.5f, 6, 2.5f, 5.5f, 10, 3.5f));
    Write("models2/xtt1gcll.sdf", SdfBox(4.5f, 6, 2.5f, 5.5f, 10, 3.5f));
    Write("models2/xtt1piv.sdf", SdfBox(4.75f, 5.75f, 2.75f, 5.25f, 6.25f, 3.25f));
    const char* const stems[] = {"xtt1"};
    TurretModelSet set;
    ASSERT_EQ(LoadTurretModels(0, stems, &set, {true, true, false}), "");
    ASSERT_NE(set.model, nullptr);
    ASSERT_NE(set.model->m_firstChild, nullptr);
    EXPECT_NE(set.model->m_firstChild->m_firstChild, nullptr);
    // The three parts together span 10 by 10 by 4 in the file, and their common middle becomes
    // (-5, 2, 5).
    ExpectPoint(set.extents, 5, 2, 5, "extents");
    // Each pivot is taken from the level above. The turret's middle (-5, 3, 5) lies 1 above the
    // common middle, and the gun's middle (-5, 3, 8) lies 3 in z from the turret's. The hinge is
    // the middle of the pivot box, (-5, 3, 6), seen from the gun's middle: -2 in z.
    ExpectPoint(set.turretPivot, 0, 1, 0, "turret pivot");
    ExpectPoint(set.gunPivot, 0, 0, 3, "gun pivot");
    ExpectPoint(set.hinge, 0, 0, -2, "hinge");
    // Unlike in the simple set, a part with a single collision mesh does get its sphere. All three
    // share one array in the order base, turret, gun.
    EXPECT_EQ(set.baseSpheres, 1);
    EXPECT_EQ(set.turretSpheres, 1);
    EXPECT_EQ(set.gunSpheres, 1);
    // Each part's collision sits round its own centre.
    ExpectPoint(set.spheres[1].m_centre, 0, 0, 0, "turret sphere");
    ExpectPoint(set.spheres[2].m_centre, 0, 0, 0, "gun sphere");
    // No port file was written, so the two ports come from the stem.
    EXPECT_EQ(set.ports.count, 2);
    FreeTurretModelSet(&set);
}

TEST_F(PrototypeModelsTest, BuildingsTakeTheirCollisionFileAndFirePointsByStem) {
    struct Case {
        const char* stem;
        float fireY;
    } cases[] = {{"pib3", 0.75f}, {"itb2", 1.95f}, {"rtb1", 0.9f}};
    // The boxes are the same for the three stems, so the different fire heights can only come from
    // the stem.
    for (const Case& c : cases) {
        Write(std::string("models2/") + c.stem + "mdl.sdf", SdfBox(0, 0, 0, 10, 4, 6));
        Write(std::string("models2/") + c.stem + "cll.asc", AscBox(10, 4, 6));
        const char* const stems[] = {c.stem};
        BuildingModelSet set;
        ASSERT_EQ(LoadShotModels(0, stems, &set, {}), "") << c.stem;
        EXPECT_EQ(set.collisionCount, 6) << c.stem;
        ExpectPoint(set.extents, 5, 3, 2, c.stem);
        ASSERT_EQ(set.shots.count, 1);
        // No shot points were written either, and the set still has one, at the model's middle.
        ExpectPoint(set.shots.points, 0, 0, 0, c.stem);
        ASSERT_EQ(set.fires.count, 1);
        ExpectPoint(set.fires.points, 0, c.fireY, 0, c.stem);
        FreeBuildingModelSet(&set);
    }
    const char* const none[] = {"nob1"};
    Write("models2/nob1mdl.sdf", SdfBox(0, 0, 0, 1, 1, 1));
    BuildingModelSet set;
    // Buildings read their collision from an .asc file, so that is the name reported when it is
    // absent.
    EXPECT_EQ(LoadShotModels(0, none, &set, {}), "models2\\nob1cll.asc");
}
