#pragma once
#include <cstdint>
#include <vector>

#include "world/StaticObject.h"

class FireEffect;
struct CollisionPolygon;
struct FragmentRecord;
struct PointList;

// One flat convex face of a building's collision shape. The model arrays belong to the prototype's
// model set; the world arrays to the instance.
struct StructureFace {
    int16_t vertexCount = 0;
    const float* modelNormal = nullptr;
    const float* modelVertices = nullptr;    // vertexCount x (x, y, z)
    const float* modelEdgeNormals = nullptr; // one per edge, in the plane, pointing into the face
    float worldNormal[3] = {0.0f, 0.0f, 0.0f};
    float planeOffset = 0.0f;
    float* worldEdgeNormals = nullptr; // into the instance's store
    float* worldEdgeOffsets = nullptr;
};

// The base of every building that stands still and can be destroyed. Vehicles and shots meet its real
// walls and roofs (flat faces, not spheres); up to four fires burn on it as it loses health, and it
// dies into a burning ruin or at once into its wreck fragments.
class Structure : public StaticObject {
public:
    static constexpr int32_t kFireSlots = 4;

    Structure(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
              const PointList& aimPoints, const PointList& firePoints, Art* art);
    explicit Structure(const Structure* prototype);

    void UpdateCollisionShape() override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    int32_t CollidesWith(BasicObject* other, float* contact) override;
    int32_t CollidesWithMoving(Mover* other, float* contact, const float* reference) override;
    void HandleUniverseTick() override;
    // The aim point nearest the viewer (the lowest index on a tie, and without a viewer).
    void GetPosition(float* out, const float* viewer) override;
    int32_t GetArmourLevel() override;
    int32_t Load(SaveStream& stream) override;

    // Puts the building into the world with a fresh fire state.
    void PlaceStructure(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                        int32_t fit);
    // The model index (and so the fragment set) the side uses for this kind.
    virtual int32_t GetModelIndex(int32_t side) const;
    // The face test against a centre and its spheres: 1 on contact, with the contact point.
    int32_t FaceTest(const float* centre, float radius, const float* sphereCentres,
                     const CollisionSphere* spheres, int32_t sphereCount, float* contact) const;

    int32_t FaceCount() const { return static_cast<int32_t>(m_faces.size()); }
    int32_t BurningFires() const { return m_burningFires; }
    FireEffect* FireIn(int32_t slot) const { return m_fires[slot]; }

    std::vector<StructureFace> m_faces;
    FireEffect* m_fires[kFireSlots] = {};
    int32_t m_firePointCount = 0;
    int32_t m_aimPointCount = 0;
    const float* m_modelFirePoints = nullptr;
    const float* m_modelAimPoints = nullptr;
    std::vector<float> m_worldFirePoints;
    std::vector<float> m_worldAimPoints;
    std::vector<int32_t> m_firePointFree;
    int32_t m_burningFires = 0;

private:
    void ClearFires();
    void KeepFiresWithDamage();
    void ThrowRuin(int32_t modelIndex);
    std::vector<float> m_worldStore; // the faces' world edge normals and offsets
};

// The wreck fragments of a building kind for a model index (from the bank's tables).
void StructureFragments(uint8_t kind, int32_t modelIndex, int32_t* count, const FragmentRecord** records);
