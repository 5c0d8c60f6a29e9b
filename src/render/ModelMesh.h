#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "render/PolygonRecord.h"

struct CollisionSphere;

// The texture a model face samples: a slot of the model bitmap cache or of the binary models.
using ModelTexture = TextureImage;

// The vertices and triangle faces of one model node. Every array and the name come from the game heap.
// An instance's copy shares the vertex positions of its prototype's mesh and has its own work slots
// and face records, which the renderer writes into while drawing.
struct ModelMesh {
    explicit ModelMesh(const char* name = nullptr);

    void Release(); // frees the arrays and the name (the vertices only when owned); not the record
    ModelMesh* Copy() const;

    void GetBox(float smallest[3], float largest[3]) const;
    void GetBoxCentre(float centre[3]) const;
    void Centre(float centre[3]);
    void GetSphere(CollisionSphere* sphere) const;
    void ComputeExtents();

    GAME_HEAP_OPERATORS

    float* m_vertices = nullptr;        // three floats a vertex
    ScreenVertex* m_work = nullptr;     // one slot a vertex
    float* m_uv = nullptr;              // six a face
    float* m_uvWork = nullptr;          // six a face, refreshed from m_uv before each draw
    ScreenVertex** m_corners = nullptr; // three a face
    int32_t m_vertexCount = 0;
    PolygonRecord* m_faces = nullptr;
    int32_t m_faceCount = 0;
    float m_radius = 0.0f;
    float m_halfExtents[3] = {0, 0, 0};
    char* m_name = nullptr;
    float m_top = 0.0f;
    int32_t m_ownsVertices = 1;
    // Nodes holding the mesh: one file-level model may serve several groups of a file, and the last
    // of them to go releases it.
    int32_t m_users = 0;
};

// The factor applied to radii used for collision.
constexpr float kCollisionRadiusScale = 0.8f;
