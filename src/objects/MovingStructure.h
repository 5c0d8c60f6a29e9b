#pragma once
#include <cstdint>

#include "world/Mover.h"

struct Upgrade;

// A hard-point building with moving parts (the energy building and the killer-satellite dish): a
// mover, so that its drawn pose is kept apart from its simulated one, with the upgrade link and the
// switched-off bit of the named buildings.
class MovingStructure : public Mover {
public:
    static constexpr uint8_t kSwitchedOff = 0x1;

    using Mover::Mover;
    explicit MovingStructure(const MovingStructure* prototype) : Mover(prototype) {}

    void Remove() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    // Stores the link and clears the state; with fit, the caller's point is set on the terrain at
    // the height of the building's centre.
    virtual void PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                  Upgrade* upgrade, int32_t fit);
    // Leaves the world with no announcement and no word to the upgrade.
    virtual void RemoveQuietly();
    virtual const char* GetName() const = 0;
    void SetSwitchedOff(int32_t off);

    Upgrade* m_upgrade = nullptr;
    uint8_t m_state = 0;

protected:
    // Poses the moving parts from their new angles and trades contact hits with whatever they touch.
    void PoseAndPush();
};
