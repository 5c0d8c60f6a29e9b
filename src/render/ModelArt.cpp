/*
 * Links, measures, copies and draws trees of nodes that carry meshes. NextInWalk follows the links
 * in pre-order for the methods that gather from the meshes, while Draw runs its own loop, as it
 * must also pop a matrix on leaving a node. SetMesh and DropMesh count the users of a mesh. The
 * measuring methods read vertices as stored, without the node matrices; drawing multiplies those
 * matrices down the tree on stack 0.
 */
#include "render/ModelArt.h"

#include <cmath>
#include <cstring>

#include "frame/Display.h"
#include "render/MatrixStack.h"
#include "render/ModelSubmit.h"
#include "render/Shadow.h"
#include "render/Terrain.h"

namespace {

constexpr float kFarDistance = 61000.0f;
constexpr int32_t kViewDistanceMargin = 1024;
constexpr uint32_t kFlagsUnshaded = 0x1d;
constexpr uint32_t kFlagsShaded = 0x21d;

// Calls fn(mesh) for every mesh of the subtree in walk order.
template <typename Fn> void ForEachMesh(const ModelArt* tree, Fn fn) {
    // A mesh held by two nodes is passed twice, so CountMeshes counts it twice, which matches the
    // arrays sized by that count.
    for (const ModelArt* n = tree; n; n = NextInWalk(n, tree))
        if (n->m_mesh) fn(n->m_mesh);
}

// The bounding box over every vertex of the subtree; false when it has none.
bool TreeBox(const ModelArt* tree, float lo[3], float hi[3]) {
    bool any = false;
    ForEachMesh(tree, [&](const ModelMesh* m) {
        for (int32_t i = 0; i < m->m_vertexCount; ++i) {
            const float* v = m->m_vertices + 3 * i;
            for (int a = 0; a < 3; ++a) {
                // any stays false through all three axes of the first vertex, so that vertex seeds
                // the whole box before anything is compared.
                if (!any) {
                    lo[a] = hi[a] = v[a];
                    continue;
                }
                if (v[a] < lo[a]) lo[a] = v[a];
                if (v[a] > hi[a]) hi[a] = v[a];
            }
            any = true;
        }
    });
    if (!any)
        for (int a = 0; a < 3; ++a) lo[a] = hi[a] = 0.0f;
    return any;
}

// Gives up one node's hold on the mesh. With two users the first call leaves the count at 1 and
// returns; the second frees the arrays, then the object.
void DropMesh(ModelMesh* mesh) {
    if (!mesh || --mesh->m_users > 0) return;
    mesh->Release();
    delete mesh;
}

// Enters a node of a tree being drawn: its model-to-world matrix becomes the top of stack 0.
void Enter(const ModelArt* node) {
    PushMatrix();
    MultMatrix(&node->m_modelMatrix);
}

// Draws one mesh with the matrix that Draw left on top of stack 0. Flags and shade table come from
// the root, so they govern the whole tree. The unshaded flag is tested first and wins over
// m_directDraw.
void DrawMesh(const ModelArt* root, ModelMesh* mesh) {
    Matrix34 model;
    MatrixMode(0);
    GetMatrix(&model);
    const float position[3] = {model.m[0][3], model.m[1][3], model.m[2][3]};
    Matrix34 composite;
    MultiplyMatrix34(&composite, &gViewMatrix, &model);
    for (int32_t f = 0; f < mesh->m_faceCount; ++f) {
        // The pointers are set again on each draw: face 2 takes corners 6 to 8 and floats 12 to
        // 17.
        PolygonRecord& face = mesh->m_faces[f];
        face.vertexCount = 3;
        face.vertices = mesh->m_corners + 3 * f;
        face.coords = mesh->m_uvWork + 6 * f;
    }
    // The faces point at the working copy, so whatever the submit changes there is overwritten at
    // the next draw and m_uv keeps the original coordinates.
    if (mesh->m_faceCount > 0) std::memcpy(mesh->m_uvWork, mesh->m_uv, 6 * sizeof(float) * mesh->m_faceCount);
    if (root->m_drawFlags & kDrawBoxShadow)
        AddBoxShadow(&model, position, mesh->m_radius, gLightDirection, mesh->m_halfExtents);
    const float farDistance = (root->m_drawFlags & kDrawFar)
                                  ? kFarDistance
                                  : static_cast<float>(gViewDistance - kViewDistanceMargin);
    const float* vertices = mesh->m_vertices;
    if (root->m_drawFlags & kDrawUnshaded)
        SubmitModelPolygons(&composite, kFlagsUnshaded, farDistance, position, mesh->m_radius, vertices,
                            mesh->m_work, mesh->m_vertexCount, mesh->m_faces, mesh->m_faceCount, nullptr,
                            nullptr);
    else if (root->m_directDraw)
        SubmitModelPolygonsDirect(&composite, position, mesh->m_radius, vertices, mesh->m_work,
                                  mesh->m_vertexCount, mesh->m_faces, mesh->m_faceCount);
    else
        SubmitModelPolygons(&composite, kFlagsShaded, farDistance, position, mesh->m_radius, vertices,
                            mesh->m_work, mesh->m_vertexCount, mesh->m_faces, mesh->m_faceCount,
                            root->ShadeTable(), nullptr);
}

} // namespace

ModelArt::ModelArt(const char*) {}

ModelArt::~ModelArt() {
    // Siblings are let go one after another rather than each by the one before, so a long list of
    // groups costs no depth of calls.
    ModelArt* sibling = m_next;
    // Each link is cleared before its node is deleted, so that node's destructor finds no siblings
    // left to free.
    m_next = nullptr;
    while (sibling) {
        ModelArt* after = sibling->m_next;
        sibling->m_next = nullptr;
        delete sibling;
        sibling = after;
    }
    delete m_firstChild;
    DropMesh(m_mesh);
}

// Copies the subtree depth first, leaving out a child whose clone is null. Each mesh is copied
// rather than shared, but ModelMesh::Copy borrows the vertex positions, so the original meshes
// must outlive those of the clone.
Art* ModelArt::Clone() const {
    ModelArt* copy = new ModelArt("model");
    if (!copy) return nullptr;
    for (const ModelArt* child = m_firstChild; child; child = child->m_next) {
        ModelArt* c = static_cast<ModelArt*>(child->Clone());
        if (c) copy->AppendChild(c);
    }
    if (m_mesh) copy->SetMesh(m_mesh->Copy());
    copy->m_drawFlags = m_drawFlags;
    return copy;
}

// The light is taken once, at the root's position, for the whole tree. Every node entered is
// popped once on leaving: for a root with children A and C, where A has a child B, the order is
// push root, A, B, pop B, A, push C, pop C, root. Siblings of the root are not drawn.
void ModelArt::Draw() {
    SetLight(GetTerrainLight(m_modelMatrix.m[0][3], m_modelMatrix.m[1][3], m_modelMatrix.m[2][3]));
    MatrixMode(0);
    LoadIdentity();
    Enter(this);
    const ModelArt* node = this;
    for (;;) {
        if (node->m_mesh) DrawMesh(this, node->m_mesh);
        if (node->m_firstChild) {
            node = node->m_firstChild;
            Enter(node);
            continue;
        }
        // Leave the node, then go on to its next sibling or climb, leaving each parent on the way.
        for (;;) {
            PopMatrix();
            if (node == this) return;
            if (node->m_next) {
                node = node->m_next;
                Enter(node);
                break;
            }
            node = node->m_parent;
        }
    }
}

// Closes the gap between the neighbours and moves the parent's first-child link on when it pointed
// here. The node keeps its own children and mesh. A root returns null.
ModelArt* ModelArt::Unlink() {
    ModelArt* parent = m_parent;
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    if (parent && parent->m_firstChild == this) parent->m_firstChild = m_next;
    m_parent = m_next = m_prev = nullptr;
    return parent;
}

// The child's old links are overwritten, not undone, so it must already be out of any other list.
// Finding the end walks the whole list.
void ModelArt::AppendChild(ModelArt* child) {
    child->m_parent = this;
    child->m_next = nullptr;
    if (!m_firstChild) {
        child->m_prev = nullptr;
        m_firstChild = child;
        return;
    }
    ModelArt* last = m_firstChild;
    while (last->m_next) last = last->m_next;
    last->m_next = child;
    child->m_prev = last;
}

void ModelArt::PushChild(ModelArt* child) {
    child->m_parent = this;
    child->m_prev = nullptr;
    child->m_next = m_firstChild;
    if (m_firstChild) m_firstChild->m_prev = child;
    m_firstChild = child;
}

// Setting the same mesh again returns early, so the node is not counted twice. A null mesh just
// empties the node.
void ModelArt::SetMesh(ModelMesh* mesh) {
    if (mesh == m_mesh) return;
    if (mesh) ++mesh->m_users;
    DropMesh(m_mesh);
    m_mesh = mesh;
}

int32_t ModelArt::CountMeshes() const {
    int32_t n = 0;
    ForEachMesh(this, [&](const ModelMesh*) { ++n; });
    return n;
}

void ModelArt::CentreTree(float centre[3]) {
    float lo[3], hi[3];
    TreeBox(this, lo, hi);
    for (int a = 0; a < 3; ++a) centre[a] = (lo[a] + hi[a]) * 0.5f;
    Translate(centre);
}

void ModelArt::CentreMesh(float centre[3]) {
    if (m_mesh) {
        m_mesh->Centre(centre);
        return;
    }
    for (int a = 0; a < 3; ++a) centre[a] = 0.0f;
}

void ModelArt::Translate(const float offset[3]) {
    // A mesh shared by several nodes moves once.
    for (const ModelArt* n = this; n; n = NextInWalk(n, this)) {
        ModelMesh* m = n->m_mesh;
        if (!m) continue;
        bool seen = false;
        // Looks for the same mesh at any earlier node of the walk. The offset is subtracted, so
        // passing a centre, as CentreTree does, brings that centre to the origin.
        for (const ModelArt* e = this; e != n; e = NextInWalk(e, this))
            if (e->m_mesh == m) seen = true;
        if (seen) continue;
        for (int32_t i = 0; i < m->m_vertexCount; ++i)
            for (int a = 0; a < 3; ++a) m->m_vertices[3 * i + a] -= offset[a];
    }
}

// Half the box's size on each axis, wherever the box lies: a box from -2 to 6 has its centre at 2
// and gives 4.
void ModelArt::GetHalfExtents(float halfExtents[3]) const {
    float lo[3], hi[3];
    TreeBox(this, lo, hi);
    for (int a = 0; a < 3; ++a) halfExtents[a] = hi[a] - (lo[a] + hi[a]) * 0.5f;
}

float ModelArt::GetRadius() const {
    float largest = 0.0f;
    ForEachMesh(this, [&](const ModelMesh* m) {
        for (int32_t i = 0; i < m->m_vertexCount; ++i) {
            const float* v = m->m_vertices + 3 * i;
            const float d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (d > largest) largest = d;
        }
    });
    return kCollisionRadiusScale * largest;
}

// Goes down first, then to the next sibling, then climbs until some ancestor below start has one.
// Reaching start ends the walk before its siblings are looked at. The parent links must lead from
// node up to start, as the climb does not test for null.
ModelArt* NextInWalk(const ModelArt* node, const ModelArt* start) {
    if (node->m_firstChild) return node->m_firstChild;
    while (node != start) {
        if (node->m_next) return node->m_next;
        node = node->m_parent;
    }
    return nullptr;
}

ModelArt* FindFirstMesh(ModelArt* node) {
    for (ModelArt* n = node; n; n = NextInWalk(n, node))
        if (n->m_mesh) return n;
    return nullptr;
}

float ModelRadius(const ModelArt* tree) {
    return tree ? tree->GetRadius() : 0.0f;
}

int32_t LoadCollisionSpheres(const ModelArt* tree, CollisionSphere** out, int32_t oneSphere) {
    *out = nullptr;
    const int32_t n = tree ? tree->CountMeshes() : 0;
    if (n == 0 || (n == 1 && oneSphere)) return 0;
    CollisionSphere* spheres =
        static_cast<CollisionSphere*>(GameAlloc(static_cast<uint32_t>(n * sizeof(CollisionSphere))));
    if (!spheres) return 0;
    int32_t k = 0;
    ForEachMesh(tree, [&](const ModelMesh* m) { m->GetSphere(&spheres[k++]); });
    // Largest first; the first of equal radii stays in front.
    for (int32_t j = 0; j < n; ++j) {
        // Pass j brings the largest remaining sphere to slot j: radii 2, 7, 4 become 7, 2, 4 and
        // then 7, 4, 2.
        int32_t best = j;
        for (int32_t i = j + 1; i < n; ++i)
            if (spheres[i].m_radius > spheres[best].m_radius) best = i;
        if (best != j) {
            const CollisionSphere t = spheres[j];
            spheres[j] = spheres[best];
            spheres[best] = t;
        }
    }
    *out = spheres;
    return n;
}

int16_t GetMeshCentres(const ModelArt* tree, float** out, const float reference[3]) {
    *out = nullptr;
    const int32_t n = tree ? tree->CountMeshes() : 0;
    if (n == 0) return 0;
    float* centres = static_cast<float*>(GameAlloc(static_cast<uint32_t>(n * 3 * sizeof(float))));
    if (!centres) return 0;
    int32_t k = 0;
    ForEachMesh(tree, [&](const ModelMesh* m) {
        m->GetBoxCentre(centres + 3 * k);
        for (int a = 0; a < 3; ++a) centres[3 * k + a] -= reference[a];
        ++k;
    });
    *out = centres;
    return static_cast<int16_t>(n);
}

void DestroyModelTree(ModelArt* root) {
    if (!root) return;
    // Without this the destructor would also free the following siblings, and the parent would
    // keep a link to a freed node.
    root->Unlink();
    delete root;
}
