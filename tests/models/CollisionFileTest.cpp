#include <cmath>
#include <string>

#include "ModelFilesTest.h"
#include "frame/ExitCodes.h"
#include "platform/process/Process.h"
#include "render/CollisionFile.h"

namespace {

std::string Vertex(int n, float x, float y, float z) {
    char line[128];
    std::snprintf(line, sizeof line, "Vertex %d: X:%g Y:%g Z:%g\n", n, x, y, z);
    return line;
}

std::string Face(int n, int a, int b, int c, int ab, int bc, int ca) {
    char line[128];
    std::snprintf(line, sizeof line, "Face %d: A:%d B:%d C:%d AB:%d BC:%d CA:%d Smoothing: 1\n", n, a, b, c,
                  ab, bc, ca);
    return line;
}

// A flat square in the file's x-y plane, made of two triangles.
std::string Square(int diagonal) {
    return "Named object: \"box\"\nTri-mesh, Vertices: 4 Faces: 2\nVertex list:\n" + Vertex(0, 0, 0, 0) +
           Vertex(1, 10, 0, 0) + Vertex(2, 10, 10, 0) + Vertex(3, 0, 10, 0) + "Face list:\n" +
           Face(0, 0, 1, 2, 1, 1, diagonal) + Face(1, 0, 2, 3, diagonal, 1, 1);
}

struct Shape : CollisionFileShape {
    ~Shape() { FreeCollisionPolygons(polygons, count); }
};

CollisionStatus Read(const std::string& text, Shape* shape) {
    return ParseCollisionText(text.data(), text.size(), shape);
}

using CollisionFileTest = ModelFilesTest;

} // namespace

TEST_F(CollisionFileTest, ASquareOfTwoTrianglesIsOneQuadWithInwardEdgeNormals) {
    Shape s;
    ASSERT_EQ(Read(Square(0), &s), CollisionStatus::kRead);
    ASSERT_EQ(s.count, 1);
    const CollisionPolygon& p = s.polygons[0];
    ASSERT_EQ(p.vertexCount, 4);
    // File (x, y, z) is (-x, z, y), centred: the square lies in y = 0 from -5 to 5.
    const float want[12] = {5, 0, -5, -5, 0, -5, -5, 0, 5, 5, 0, 5};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p.vertices[i], want[i]) << i;
    EXPECT_EQ(p.normal[0], 0.0f);
    EXPECT_EQ(p.normal[1], 1.0f);
    EXPECT_EQ(p.normal[2], 0.0f);
    // Edge 0 runs along z = -5: its normal points to +z, into the square.
    EXPECT_EQ(p.edgeNormals[2], 1.0f);
    EXPECT_EQ(p.edgeNormals[0], 0.0f);
    EXPECT_EQ(p.runtime[3], 0);
    EXPECT_EQ(p.runtime[5], 0);

    Shape two;
    ASSERT_EQ(Read(Square(1), &two), CollisionStatus::kRead);
    ASSERT_EQ(two.count, 2);
    EXPECT_EQ(two.polygons[0].vertexCount, 3);
    EXPECT_EQ(two.polygons[1].vertexCount, 3);
}

TEST_F(CollisionFileTest, ExtentsRadiusAndBlocksCountedFromTheirOwnStart) {
    Shape s;
    ASSERT_EQ(Read("Vertex list:\n" + Vertex(0, 0, 0, 0) + Vertex(1, 10, 4, 6), &s), CollisionStatus::kRead);
    EXPECT_EQ(s.halfExtents[0], 5.0f);
    EXPECT_EQ(s.halfExtents[1], 3.0f);
    EXPECT_EQ(s.halfExtents[2], 2.0f);
    EXPECT_FLOAT_EQ(s.radius, std::sqrt(38.0f));
    EXPECT_EQ(s.count, 0);

    // The second block's faces count from its own first vertex.
    Shape both;
    ASSERT_EQ(Read("Vertex list:\n" + Vertex(0, 50, 50, 50) + Square(1), &both), CollisionStatus::kRead);
    EXPECT_EQ(both.count, 2);
}

TEST_F(CollisionFileTest, FacesMeetingAtAnEdgeShareTheAverageNormal) {
    // Two triangles folded along the edge 0-1: one in the file's z = 0 plane, one in y = 0.
    const std::string text = "Vertex list:\n" + Vertex(0, 0, 0, 0) + Vertex(1, 10, 0, 0) +
                             Vertex(2, 0, 10, 0) + Vertex(3, 0, 0, 10) + Face(0, 0, 2, 1, 1, 1, 1) +
                             Face(1, 0, 1, 3, 1, 1, 1);
    Shape s;
    ASSERT_EQ(Read(text, &s), CollisionStatus::kRead);
    ASSERT_EQ(s.count, 2);
    const CollisionPolygon &p = s.polygons[0], &q = s.polygons[1];
    const float sum[3] = {p.normal[0] + q.normal[0], p.normal[1] + q.normal[1], p.normal[2] + q.normal[2]};
    int shared = 0;
    for (int k = 0; k < p.vertexCount; ++k) {
        const float* a = p.vertices + 3 * k;
        const float* b = p.vertices + 3 * ((k + 1) % p.vertexCount);
        const float e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float* n = p.edgeNormals + 3 * k;
        EXPECT_NEAR(n[0] * e[0] + n[1] * e[1] + n[2] * e[2], 0.0f, 1e-4f);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
        const float onSum = n[0] * sum[0] + n[1] * sum[1] + n[2] * sum[2];
        const float onOwn = n[0] * p.normal[0] + n[1] * p.normal[1] + n[2] * p.normal[2];
        if (std::fabs(onOwn) > 1e-4f) {
            ++shared; // only the folded edge leaves the face's own plane
            EXPECT_NEAR(onSum, 0.0f, 1e-4f);
        }
    }
    EXPECT_EQ(shared, 1);
}

TEST_F(CollisionFileTest, BadLinesAreRefusedAndAnOpenOutlineEndsTheGame) {
    Shape s;
    // Faces naming vertices that are not there are skipped; the good square still comes out.
    std::string text = Square(0) + Face(2, 0, 1, 299, 1, 1, 1) + Face(3, -5, 1, 2, 1, 1, 1) + "Face 4: A:x\n";
    EXPECT_EQ(Read(text, &s), CollisionStatus::kRead);
    EXPECT_TRUE(Reported("names a vertex that is not there"));

    // More vertices than the tables hold: the rest are dropped.
    std::string many = "Vertex list:\n";
    for (int i = 0; i < 400; ++i) many += Vertex(i, static_cast<float>(i), 0, 0);
    Shape big;
    EXPECT_EQ(Read(many + Face(0, 350, 351, 352, 1, 1, 1), &big), CollisionStatus::kRead);
    EXPECT_EQ(big.halfExtents[0], 149.5f);

    // An outline edge whose neighbouring face is missing cannot be walked round.
    const std::string open = "Vertex list:\n" + Vertex(0, 0, 0, 0) + Vertex(1, 10, 0, 0) +
                             Vertex(2, 10, 10, 0) + Face(0, 0, 1, 2, 1, 0, 1);
    Shape o;
    EXPECT_EQ(Read(open, &o), CollisionStatus::kOpenOutline);
    EXPECT_EQ(o.count, 0);

    Write("models2/opencll.asc", open);
    plat::SetTerminateThrows(true);
    float radius, half[3];
    int32_t count;
    try {
        ParseCollisionFile("models2\\opencll.asc", &radius, half, &count);
        ADD_FAILURE() << "the game went on";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitOpenOutline);
    }
    plat::SetTerminateThrows(false);

    // A missing file is reported and gives nothing.
    EXPECT_EQ(ParseCollisionFile("models2\\nonecll.asc", &radius, half, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Reported("Can't open file \"models2\\nonecll.asc\"."));

    // A file of other bytes, or a mesh without faces, gives nothing either, and says so by name.
    const struct {
        std::string text;
        const char* said;
    } damaged[] = {
        {std::string("\x89PNG\r\n\x1a\n\x01\x02 Vertex 3", 20),
         "Collision file \"models2\\damagedcll.asc\" holds no vertex list"},
        {"Vertex list:\n" + Vertex(0, 0, 0, 0) + Vertex(1, 10, 0, 0) + "Fa",
         "Collision file \"models2\\damagedcll.asc\" gives no face of the mesh"},
    };
    for (const auto& d : damaged) {
        Write("models2/damagedcll.asc", d.text);
        EXPECT_EQ(ParseCollisionFile("models2\\damagedcll.asc", &radius, half, &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(Reported(d.said)) << d.said;
    }
}

TEST_F(CollisionFileTest, AWalkCaughtInALoopEndsTheGameAndAnOutlineTooLongIsDropped) {
    // Triangle 0-1-2 leads the walk from its edge 0-1 into the triangle 1-2-3, whose outline runs
    // 1, 2, 3 and round again without ever coming back to 0.
    auto loop = [](int extraVertices) {
        std::string text = "Vertex list:\n" + Vertex(0, 0, 0, 0) + Vertex(1, 10, 0, 0) +
                           Vertex(2, 10, 10, 0) + Vertex(3, 0, 10, 0);
        for (int i = 0; i < extraVertices; ++i) text += Vertex(4 + i, static_cast<float>(i), 20, 0);
        return text + Face(0, 0, 1, 2, 1, 1, 0) + Face(1, 1, 2, 3, 1, 1, 1);
    };
    // A fan of 24 triangles round a centre: one flat face whose outline has 24 vertices.
    std::string fan = "Vertex list:\n" + Vertex(0, 0, 0, 0);
    constexpr int kRim = 24;
    for (int i = 0; i < kRim; ++i) {
        const double t = 2 * 3.14159265358979 * i / kRim;
        fan += Vertex(1 + i, static_cast<float>(100 * std::cos(t)), static_cast<float>(100 * std::sin(t)), 0);
    }
    for (int i = 0; i < kRim; ++i) fan += Face(i, 0, 1 + i, 1 + (i + 1) % kRim, 0, 1, 0);

    const struct {
        const char* what;
        std::string text;
        CollisionStatus status;
    } cases[] = {{"a loop among few vertices", loop(0), CollisionStatus::kOpenOutline},
                 {"a loop among many vertices", loop(40), CollisionStatus::kOpenOutline},
                 {"an outline of 24 vertices", fan, CollisionStatus::kRead}};
    for (const auto& c : cases) {
        Shape s;
        EXPECT_EQ(Read(c.text, &s), c.status) << c.what;
        EXPECT_EQ(s.count, 0) << c.what;
    }
    EXPECT_TRUE(Reported("an outline has more than 20 vertices"));
}
