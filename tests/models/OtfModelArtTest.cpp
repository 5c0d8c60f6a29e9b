/*
 * Takes one model shell through its life: cloned empty from a prototype, filled from a source
 * mesh, drawn, cleared, refused a mesh that is too big, filled again and destroyed. The shell
 * borrows the source's vertices but has face records of its own to fill, so the source must
 * outlive its use and is freed last.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "render/MatrixStack.h"
#include "render/ModelArt.h"
#include "render/OtfModelArt.h"

namespace {

// A source mesh of `faces` faces over four vertices, made as the model loaders make theirs.
ModelMesh* Source(int32_t faces) {
    ModelMesh* m = new ModelMesh("source");
    m->m_vertexCount = 4;
    m->m_vertices = static_cast<float*>(GameAlloc(12 * sizeof(float)));
    for (int i = 0; i < 12; ++i) m->m_vertices[i] = static_cast<float>(i);
    m->m_work = static_cast<ScreenVertex*>(GameAlloc(4 * sizeof(ScreenVertex)));
    m->m_faceCount = faces;
    m->m_faces = static_cast<PolygonRecord*>(GameAlloc(faces * sizeof(PolygonRecord)));
    m->m_corners = static_cast<ScreenVertex**>(GameAlloc(3 * faces * sizeof(ScreenVertex*)));
    m->m_uv = static_cast<float*>(GameAlloc(6 * faces * sizeof(float)));
    m->m_uvWork = static_cast<float*>(GameAlloc(6 * faces * sizeof(float)));
    for (int32_t f = 0; f < faces; ++f) {
        std::memset(&m->m_faces[f], 0, sizeof(PolygonRecord));
        m->m_faces[f].flags = 5;
        // Corner k of face f uses work slot (f + k) % 4, so face 1 has slots 1, 2 and 3.
        for (int k = 0; k < 3; ++k) m->m_corners[3 * f + k] = m->m_work + (f + k) % 4;
        for (int k = 0; k < 6; ++k) m->m_uv[6 * f + k] = static_cast<float>(f * 10 + k);
    }
    m->m_radius = 7.0f;
    m->m_top = 3.0f;
    return m;
}

} // namespace

TEST(OtfModelArt, TakesAndDropsTheFacesOfAnotherMeshSharingItsVertices) {
    InitMatrixStacks();
    ModelMesh* source = Source(3);
    OtfModelArt* prototype = new OtfModelArt(20, 20);
    prototype->m_drawFlags = kDrawBoxShadow;
    auto* art = static_cast<OtfModelArt*>(prototype->Clone());
    EXPECT_EQ(art->m_vertexCapacity, 20);
    EXPECT_EQ(art->m_drawFlags, kDrawBoxShadow);
    EXPECT_EQ(art->m_mesh->m_faceCount, 0); // nothing to draw until it is given geometry
    art->Draw();

    ASSERT_TRUE(art->SetGeometry(source));
    const ModelMesh* m = art->m_mesh;
    EXPECT_EQ(m->m_vertices, source->m_vertices);
    EXPECT_EQ(m->m_faceCount, 3);
    EXPECT_EQ(m->m_radius, 7.0f);
    EXPECT_EQ(m->m_faces[2].flags, 5u);
    // The corner must point into the work slots of the mesh that took the faces: (1 + 2) % 4 = 3.
    EXPECT_EQ(m->m_faces[1].vertices[2], m->m_work + 3);
    // Index 13 is face 2, value 1, which Source set to 2 * 10 + 1.
    EXPECT_EQ(m->m_uv[13], 21.0f);
    const ModelTexture texture{4, 4, nullptr};
    art->SetMaterial(&texture);
    EXPECT_EQ(m->m_faces[0].texture, &texture);
    art->Draw();
    EXPECT_EQ(MatrixStackDepth(0), 0);

    art->Clear();
    EXPECT_EQ(m->m_faceCount, 0);
    EXPECT_EQ(m->m_vertices, nullptr);
    // Too big for the shell: refused, the shell stays empty.
    ModelMesh* big = Source(21);
    EXPECT_FALSE(art->SetGeometry(big));
    EXPECT_EQ(m->m_faceCount, 0);

    // Filled again so that the shell is destroyed while it still shares vertices.
    art->SetGeometry(source);
    DestroyModelTree(art); // the shared vertices stay the source's
    EXPECT_EQ(source->m_vertices[11], 11.0f);
    DestroyModelTree(prototype);
    for (ModelMesh* s : {source, big}) {
        // These meshes hang from no node, so the test releases and deletes them itself.
        s->Release();
        delete s;
    }
}
