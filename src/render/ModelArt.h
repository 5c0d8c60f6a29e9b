#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/CollisionSphere.h"
#include "render/ModelMesh.h"

// A node of a drawable model tree. Each node has its own matrix relative to its parent and may carry a
// mesh. A node owns its mesh, its first child and its next sibling: destroying a linked node destroys
// its following siblings too, so take a node out with Unlink before destroying it alone.
class ModelArt : public Art {
public:
    explicit ModelArt(const char* name);
    ~ModelArt() override;
    Art* Clone() const override;
    void Draw() override;

    ModelArt* Unlink(); // returns the old parent
    void AppendChild(ModelArt* child);
    void PushChild(ModelArt* child); // at the head of the child list
    void SetMesh(ModelMesh* mesh);   // the node holds the mesh; a mesh it held before is let go

    int32_t CountMeshes() const;
    void CentreTree(float centre[3]);
    void CentreMesh(float centre[3]);
    void Translate(const float offset[3]);
    void GetHalfExtents(float halfExtents[3]) const;
    float GetRadius() const;

    ModelArt* m_parent = nullptr;
    ModelArt* m_next = nullptr;
    ModelArt* m_prev = nullptr;
    ModelArt* m_firstChild = nullptr;
    ModelMesh* m_mesh = nullptr;
    int32_t m_directDraw = 0;
};

// The node after `node` in pre-order over the subtree of `start` (children in list order), or null at
// the end. The start node's own siblings are never visited.
ModelArt* NextInWalk(const ModelArt* node, const ModelArt* start);
ModelArt* FindFirstMesh(ModelArt* node);
float ModelRadius(const ModelArt* tree);
// The collision spheres of the tree's meshes, largest radius first; a single mesh with the one-sphere
// flag gives none. The array comes from the game heap and belongs to the caller.
int32_t LoadCollisionSpheres(const ModelArt* tree, CollisionSphere** out, int32_t oneSphere);
// The box centres of the tree's meshes minus the reference point, three floats each.
int16_t GetMeshCentres(const ModelArt* tree, float** out, const float reference[3]);
// Frees a tree's root: the node and everything it owns.
void DestroyModelTree(ModelArt* root);

// Draw-flag bits of a tree's root.
enum : uint8_t {
    kDrawUnshaded = 0x01,
    kDrawBoxShadow = 0x02,
    kDrawFar = 0x20,
};
