/*
 * Checks the matrix stacks and the model trees drawn through them: push and pop limits,
 * multiplication order, the walk over a tree, cloning, unlinking, and the boxes, radii and
 * collision spheres measured from meshes. NodeWith builds single nodes, and Tree links four of
 * them into a shape whose world positions are easy to work out by hand. The stacks are shared by
 * the whole program, so a test that uses them calls InitMatrixStacks first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/MatrixStack.h"
#include "render/ModelArt.h"

namespace {

Matrix34 Translation(float x, float y, float z) {
    return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}}};
}

// A node whose mesh holds the given vertices (and no faces) with their work slots.
ModelArt* NodeWith(std::vector<float> vertices) {
    ModelArt* node = new ModelArt("node");
    ModelMesh* mesh = new ModelMesh("mesh");
    // Three floats make one vertex, so a list of six gives two.
    mesh->m_vertexCount = static_cast<int32_t>(vertices.size() / 3);
    mesh->m_vertices = static_cast<float*>(GameAlloc(static_cast<uint32_t>(vertices.size() * sizeof(float))));
    std::memcpy(mesh->m_vertices, vertices.data(), vertices.size() * sizeof(float));
    // The slots the renderer transforms the vertices into, as the model loader makes them.
    mesh->m_work = static_cast<ScreenVertex*>(
        GameAlloc(static_cast<uint32_t>(mesh->m_vertexCount * sizeof(ScreenVertex))));
    node->SetMesh(mesh);
    return node;
}

// Rows hold the rotation, with the translation in the fourth column. A's matrix takes (1, 0, 0) to
// (0, 10, -1).
void Apply(const Matrix34& m, const float* v, float* out) {
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * v[0] + m.m[r][1] * v[1] + m.m[r][2] * v[2] + m.m[r][3];
}

// A tree of three levels: root, A (turned a quarter about y) with child B, and C.
struct Tree {
    ModelArt* root = NodeWith({1, 0, 0});
    ModelArt* a = NodeWith({1, 0, 0});
    ModelArt* b = NodeWith({1, 0, 0});
    ModelArt* c = NodeWith({1, 0, 0});
    Tree() {
        root->m_modelMatrix = Translation(100, 0, 0);
        a->m_modelMatrix = {{{0, 0, 1, 0}, {0, 1, 0, 10}, {-1, 0, 0, 0}}};
        b->m_modelMatrix = Translation(5, 0, 0);
        c->m_modelMatrix = Translation(0, 0, -7);
        // A goes in before C, so the walk gives root, A, B, C; the tables in the tests rely on
        // that order.
        root->AppendChild(a);
        root->AppendChild(c);
        a->AppendChild(b);
    }
    // Frees what still hangs from root. A node that a test unlinks is no longer reached from here
    // and must be freed by that test.
    ~Tree() { DestroyModelTree(root); }
};

} // namespace

TEST(MatrixStack, PushesStopAtTheTenthLevelAndPopsStopAtTheFirst) {
    InitMatrixStacks();
    // From depth 0, nine pushes reach depth 9 and the tenth is ignored. The top matrix stays
    // usable, as the multiplication below shows.
    for (int i = 0; i < 10; ++i) PushMatrix();
    EXPECT_EQ(MatrixStackDepth(0), 9);
    const Matrix34 t = Translation(1, 2, 3);
    MultMatrix(&t);
    Matrix34 top;
    GetMatrix(&top);
    EXPECT_EQ(top.m[1][3], 2.0f);
    // Stack 1 cannot push either while stack 0 is full.
    MatrixMode(1);
    PushMatrix();
    EXPECT_EQ(MatrixStackDepth(1), 0);

    InitMatrixStacks();
    // A pop at depth 0 is ignored too, and the identity stays on top.
    PopMatrix();
    EXPECT_EQ(MatrixStackDepth(0), 0);
    GetMatrix(&top);
    EXPECT_EQ(top.m[0][0], 1.0f);
    EXPECT_EQ(top.m[0][3], 0.0f);
}

TEST(MatrixStack, MultiplyAppliesTheNewMatrixFirst) {
    InitMatrixStacks();
    const Matrix34 a = {{{0, -1, 0, 4}, {1, 0, 0, 0}, {0, 0, 1, 0}}}; // a quarter about z, then +4 in x
    const Matrix34 b = Translation(1, 0, 0);
    LoadIdentity();
    MultMatrix(&a);
    PushMatrix();
    MultMatrix(&b);
    Matrix34 top;
    GetMatrix(&top);
    // a x b moves (0,0,0) to a(1,0,0) = (4, 1, 0).
    EXPECT_EQ(top.m[0][3], 4.0f);
    // The y of 1 tells the two orders apart: b x a would move the origin to (5, 0, 0).
    EXPECT_EQ(top.m[1][3], 1.0f);
    // The push copied a to the new level, so the pop drops the product and brings back a alone.
    PopMatrix();
    GetMatrix(&top);
    EXPECT_EQ(top.m[0][3], 4.0f);
    EXPECT_EQ(top.m[1][3], 0.0f);
}

TEST(ModelTree, NestedTransformsGiveTheWorldPositionsOfEveryNode) {
    InitMatrixStacks();
    Tree t;
    // Enter each node as the draw does and read the top: its model-to-world matrix.
    struct Row {
        const ModelArt* node;
        float world[3];
    } table[] = {{t.root, {101, 0, 0}}, {t.a, {100, 10, -1}}, {t.b, {100, 10, -6}}, {t.c, {101, 0, -7}}};
    std::vector<const ModelArt*> path;
    int row = 0;
    MatrixMode(0);
    LoadIdentity();
    for (const ModelArt* n = t.root; n; n = NextInWalk(n, t.root)) {
        // Drops levels until the node's parent is on top. When the walk goes from B to C, the path
        // is root, A, B; B and A are popped, and C is then multiplied onto root's matrix. Going
        // down to a first child pops nothing.
        while (!path.empty() && path.back() != n->m_parent) {
            PopMatrix();
            path.pop_back();
        }
        // The push must come before the multiplication, so that the parent's matrix is kept below
        // for the siblings that follow.
        PushMatrix();
        MultMatrix(&n->m_modelMatrix);
        path.push_back(n);
        Matrix34 m;
        GetMatrix(&m);
        float w[3];
        // For B, (1, 0, 0) becomes (6, 0, 0) by its own matrix, (0, 10, -6) by A's and (100, 10,
        // -6) by root's.
        Apply(m, n->m_mesh->m_vertices, w);
        ASSERT_LT(row, 4);
        EXPECT_EQ(n, table[row].node) << row;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(w[k], table[row].world[k], 1e-4f) << "row " << row << " axis " << k;
        ++row;
    }
    EXPECT_EQ(row, 4);
}

TEST(ModelTree, DrawingLeavesTheStackWhereItStarted) {
    InitMatrixStacks();
    Tree t;
    MatrixMode(0);
    // Starts at depth 1 because a pop at depth 0 is ignored: one pop too many while drawing would
    // go unnoticed there.
    PushMatrix();
    t.root->m_drawFlags = kDrawUnshaded | kDrawFar | kDrawBoxShadow;
    t.root->Draw();
    EXPECT_EQ(MatrixStackDepth(0), 1);
    t.root->m_drawFlags = 0;
    // The same balance must hold when m_directDraw is set and no flags are.
    t.root->m_directDraw = 1;
    t.root->Draw();
    EXPECT_EQ(MatrixStackDepth(0), 1);
}

TEST(ModelTree, CloneHasIdentityMatricesSameOrderAndSharedVertices) {
    Tree t;
    t.a->m_drawFlags = 0x40;
    ModelArt* copy = static_cast<ModelArt*>(t.root->Clone());
    ASSERT_NE(copy, nullptr);
    const ModelArt* want[] = {t.root, t.a, t.b, t.c};
    int i = 0;
    for (const ModelArt* n = copy; n; n = NextInWalk(n, copy), ++i) {
        ASSERT_LT(i, 4);
        // Both entries are non-zero somewhere in the source, 100 in root's m[0][3] and -1 in A's
        // m[2][0], so copied matrices would fail here.
        EXPECT_EQ(n->m_modelMatrix.m[0][3], 0.0f);
        EXPECT_EQ(n->m_modelMatrix.m[2][0], 0.0f);
        EXPECT_EQ(n->m_drawFlags, want[i]->m_drawFlags);
        EXPECT_EQ(n->m_mesh->m_vertices, want[i]->m_mesh->m_vertices);
        EXPECT_EQ(n->m_mesh->m_ownsVertices, 0);
    }
    EXPECT_EQ(i, 4);
    // The first child of the copy stands for A, so a change to A's vertices must show through it.
    t.a->m_mesh->m_vertices[0] = 9;
    EXPECT_EQ(copy->m_firstChild->m_mesh->m_vertices[0], 9.0f);
    // The copy does not own the vertices, so it can go while the source tree still uses them.
    DestroyModelTree(copy);
}

TEST(ModelTree, UnlinkedNodeGoesAloneWhileALinkedOneTakesItsSiblings) {
    Tree t;
    ModelArt* a = t.a;
    // Unlink returns the former parent. C moves up to be the first child and has no previous
    // sibling, which leaves root and C on one side and A with B on the other.
    EXPECT_EQ(a->Unlink(), t.root);
    EXPECT_EQ(t.root->m_firstChild, t.c);
    EXPECT_EQ(t.c->m_prev, nullptr);
    EXPECT_EQ(t.root->CountMeshes(), 2);
    EXPECT_EQ(a->CountMeshes(), 2); // it keeps its child
    delete a;
}

TEST(ModelMesh, BoxSphereCentreAndExtents) {
    ModelArt* n = NodeWith({1, 0, 0, 3, 2, -2});
    ModelMesh* m = n->m_mesh;
    float lo[3], hi[3];
    // The box runs from (1, 0, -2) to (3, 2, 0), so its middle is (2, 1, -1) and its half extents
    // are 1. The sphere's radius is 0.8 of the half diagonal, not the full distance to a corner.
    m->GetBox(lo, hi);
    EXPECT_EQ(std::vector<float>(lo, lo + 3), (std::vector<float>{1, 0, -2}));
    EXPECT_EQ(std::vector<float>(hi, hi + 3), (std::vector<float>{3, 2, 0}));
    CollisionSphere s;
    m->GetSphere(&s);
    EXPECT_EQ(std::vector<float>(s.m_halfExtents, s.m_halfExtents + 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(std::vector<float>(s.m_centre, s.m_centre + 3), (std::vector<float>{2, 1, -1}));
    EXPECT_FLOAT_EQ(s.m_radius, 0.8f * std::sqrt(3.0f));
    float c[3];
    // Centre moves the vertices themselves by the middle of the box: (1, 0, 0) becomes (-1, -1,
    // 1).
    m->Centre(c);
    EXPECT_EQ(std::vector<float>(m->m_vertices, m->m_vertices + 6),
              (std::vector<float>{-1, -1, 1, 1, 1, -1}));
    DestroyModelTree(n);

    n = NodeWith({-4, 1, 0, 2, -3, 1});
    // These extents are measured from the origin, not from the middle of the box: the largest
    // absolute x, y and z are 4, 3 and 1. The radius is the distance to the farthest vertex,
    // sqrt(17) for (-4, 1, 0), without the 0.8.
    n->m_mesh->ComputeExtents();
    EXPECT_EQ(std::vector<float>(n->m_mesh->m_halfExtents, n->m_mesh->m_halfExtents + 3),
              (std::vector<float>{4, 3, 1}));
    EXPECT_EQ(n->m_mesh->m_top, 1.0f);
    EXPECT_FLOAT_EQ(n->m_mesh->m_radius, std::sqrt(17.0f));
    DestroyModelTree(n);

    ModelArt empty("empty");
    EXPECT_EQ(empty.GetRadius(), 0.0f);
}

TEST(ModelTree, CollisionSpheresComeLargestFirstAndOneMeshMayGiveNone) {
    ModelArt* one = NodeWith({0, 0, 0, 2, 0, 0});
    CollisionSphere* spheres = nullptr;
    // With the last argument 1, a lone mesh gives no sphere and the pointer stays null; with 0 it
    // gives one. The array belongs to the caller, who frees it with GameFree.
    EXPECT_EQ(LoadCollisionSpheres(one, &spheres, 1), 0);
    EXPECT_EQ(spheres, nullptr);
    EXPECT_EQ(LoadCollisionSpheres(one, &spheres, 0), 1);
    GameFree(spheres);
    DestroyModelTree(one);

    // Meshes of radii 2, 5 and 5 (0.8 x half their span).
    ModelArt* root = new ModelArt("root");
    ModelArt* small = NodeWith({0, 0, 0, 5, 0, 0});
    ModelArt* firstBig = NodeWith({0, 0, 0, 12.5f, 0, 0});
    ModelArt* secondBig = NodeWith({100, 0, 0, 112.5f, 0, 0});
    root->AppendChild(small);
    root->AppendChild(firstBig);
    root->AppendChild(secondBig);
    ASSERT_EQ(LoadCollisionSpheres(root, &spheres, 1), 3);
    // The two spheres of equal radius come out in tree order, centre 6.25 before 106.25, and the
    // small one added first comes last.
    EXPECT_FLOAT_EQ(spheres[0].m_radius, 5.0f);
    EXPECT_EQ(spheres[0].m_centre[0], 6.25f);
    EXPECT_FLOAT_EQ(spheres[1].m_radius, 5.0f);
    EXPECT_EQ(spheres[1].m_centre[0], 106.25f);
    EXPECT_FLOAT_EQ(spheres[2].m_radius, 2.0f);
    GameFree(spheres);

    float* centres = nullptr;
    const float reference[3] = {1, 0, 0};
    // Centres keep the tree's order, three floats to a mesh, less the reference point: 2.5 - 1 =
    // 1.5 for the first, and 106.25 - 1 = 105.25 at index 6 for the third.
    ASSERT_EQ(GetMeshCentres(root, &centres, reference), 3);
    EXPECT_EQ(centres[0], 1.5f);
    EXPECT_EQ(centres[6], 105.25f);
    GameFree(centres);
    DestroyModelTree(root);
}
