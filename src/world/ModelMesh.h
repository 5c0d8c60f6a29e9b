#pragma once
#include <cstdint>

// The vertex data of one model node, as the debris code reads it (three floats a vertex).
// Stand-in: built with the model trees.
struct ModelMesh {
    float* m_vertices = nullptr;
    int32_t m_vertexCount = 0;
    float m_radius = 0.0f;
};
