#pragma once
#include <cstdint>

#include "objects/Structure.h"

class ContactRecord;
struct Upgrade;

// A building a citadel's hard point carries: it falls into place under its upgrade, can be switched
// off by it, tells it when it is lost, and has a display name.
class NamedStructure : public Structure {
public:
    static constexpr uint8_t kSwitchedOff = 0x1;

    NamedStructure(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
                   const PointList& aimPoints, const PointList& firePoints, Art* art);
    explicit NamedStructure(const NamedStructure* prototype);

    void Remove() override;
    void Draw() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    virtual void PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                  Upgrade* upgrade, int32_t fit);
    // Leaves the world with no announcement and no word to the upgrade.
    virtual void RemoveQuietly();
    virtual const char* GetName() const = 0;
    // Switched off, the building has no damage reduction and armour level 0.
    void SetSwitchedOff(int32_t off);
    // The units and wreck pieces the building touches (not rising blockers, not other falling
    // buildings), newest first; the caller hands the records back to the contact pool.
    ContactRecord* FindContacts();

    Upgrade* m_upgrade = nullptr;
    uint8_t m_state = 0;
};

// The spoken report of a hard-point building of the local side: its loss (event 1) or its landing
// (event 3), with the overhead-map cell it stands in. Other events and other sides say nothing.
void AnnounceHardPointBuilding(const BasicObject* building, int32_t classRow, int32_t event);
