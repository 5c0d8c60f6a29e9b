#pragma once
#include <cstdint>

#include "render/ModelArt.h"

// A model node whose mesh is an empty shell of fixed size, filled while the mission runs with the
// faces of another mesh (a flying wreck piece, a seeker mine, the mole torpedo's hump) and emptied
// again. The vertex positions stay the source's.
class OtfModelArt : public ModelArt {
public:
    OtfModelArt(int16_t vertexCapacity, int16_t faceCapacity);
    Art* Clone() const override; // the same capacities and draw flags, no geometry

    // Takes the source's faces and shares its vertices; false (nothing changed) when it does not fit.
    bool SetGeometry(const ModelMesh* source);
    void Clear();
    void SetMaterial(const ModelTexture* texture);

    int16_t m_vertexCapacity;
    int16_t m_faceCapacity;
};
