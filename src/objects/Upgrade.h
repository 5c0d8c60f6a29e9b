#pragma once
#include <cstdint>

#include "objects/Citadel.h"

class BasicObject;
class ContactRecord;
class Player;
class SaveStream;

// The record that stands in one hard-point slot of a citadel and owns the building placed there: it
// brings the building in (at once, or hanging under a carrier that lowers it), repairs it, drives its
// tick, answers the sides' questions about it, removes it and saves its own state. A bare record (no
// type, no building) answers as an empty one.
struct Upgrade {
    static constexpr int32_t kArriving = 0;
    static constexpr int32_t kInstalled = 1;
    static constexpr int32_t kCarried = 16777215; // the fall duration while a carrier holds the building

    Upgrade() = default;
    Upgrade(Citadel* citadel, int32_t slot, int32_t type, BasicObject* building);
    virtual ~Upgrade() = default;
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    virtual void Begin(int32_t tick, int32_t instant);
    virtual void Think() {}
    virtual void Tick() {}
    virtual void OnStructureRemoved();
    BasicObject* GetStructure() const;
    BasicObject* FindStructure(int32_t id) const;
    int32_t GetPrice(Player* side) const;
    virtual const char* GetName() const;
    int32_t GetHitPoints() const;
    int32_t GetMaxHitPoints() const;
    void AddHitPoints(int32_t n);
    void AddRepair(int32_t n) { m_pendingRepair += n; }
    void Sell();
    virtual void Remove(int32_t mode);
    void GetPosition(float* out) const;
    virtual void SetSwitchedOff(int32_t off);
    int32_t Checksum() const;
    // What the building produces and when; 0 for buildings that make nothing.
    virtual int32_t GetTimeToReady() const { return m_state == kArriving ? 100 : 0; }
    // How long the item's building still needs before it is ready: 0 while it has no building.
    int32_t ProductionWait() const { return m_structure ? GetTimeToReady() : 0; }
    virtual int32_t GetProducedKind() const { return 0; }
    // The building serves its side's order: 0 done, 1 not ready, else the delivery's refusal.
    virtual int32_t Produce(Player&, int32_t, int32_t) { return 0; }
    // Brings the next unit forward by a fraction of a period; answers the fraction left over.
    virtual float Boost(float) { return 0.0f; }
    // The building has landed on its slot.
    virtual void OnLanded() {}
    virtual void Save(SaveStream& stream);
    virtual int32_t Load(SaveStream& stream);
    virtual void Relink();
    // True while the building hangs, as saved, under the carrier of that id (not yet let go).
    bool AwaitsCarrier(int32_t id) const;
    // Drops the building from where it is now so that it lands exactly on its slot.
    void ComputeFall(float heightOffset, const float* position);
    // The drop: carrier and building let go of each other, and the carrier keeps its way (it sinks on
    // a little before it climbs away).
    void DetachCarrier();
    // The upgrade leaves while its carrier still holds the building: the carrier stops where it is
    // and climbs away with nothing.
    void ReleaseCarrier();
    BasicObject* Carrier() const;
    const float* SlotPosition() const;
    int16_t SlotHeading() const;

    Citadel* m_citadel = nullptr;
    int16_t m_slot = 0;
    int32_t m_beginTick = 0;
    int32_t m_state = kInstalled;
    int16_t m_type = -1;
    int32_t m_pendingRepair = 0;
    int32_t m_repairRate = 1;
    float m_fallVelocity[3] = {0, 0, 0};
    int16_t m_spin[3] = {0, 0, 0};
    int32_t m_fallDuration = kCarried;
    Upgrade* m_deferredNext = nullptr;
    BasicObject* m_carrier = nullptr;
    int32_t m_carrierId = 0;
    float m_hangDistance = 400.0f;
    BasicObject* m_structure = nullptr; // the building

protected:
    // The two halves of the saved record: the building's own record, then the upgrade's.
    void SaveBuilding(SaveStream& stream);
    int32_t LoadBuilding(SaveStream& stream);
    void SaveRecord(SaveStream& stream);
    int32_t LoadRecord(SaveStream& stream);
    void RelinkCarrier();
    // Takes a carrier and places it high over the slot; the point the building hangs at.
    void SendCarrier(float* hang);
    void HideBuilding(bool hidden);
    // The bought repair, at most the repair rate a tick.
    void ApplyRepair();
    // One tick of a building under its carrier or in free fall; false once it is time to land.
    bool StepFall(BasicObject* building);
    // Each contact of a landing building hits both ways; the chain is freed.
    static void TradeLandingHits(BasicObject* building, ContactRecord* contacts);
    // The height above the slot that a free fall aims the building's position at.
    float m_fallLift = 0.0f;
};

// The bought buildings of types 1 to 10: they arrive under a carrier in play, repair, and are
// crushed or sold. What a unit building or a dish produces is asked of the building itself.
struct StructureUpgrade : Upgrade {
    using Upgrade::Upgrade;
    void Begin(int32_t tick, int32_t instant) override;
    void Tick() override;
    void Remove(int32_t mode) override;
    void SetSwitchedOff(int32_t off) override;
    const char* GetName() const override;
    int32_t GetTimeToReady() const override;
    int32_t GetProducedKind() const override;
    int32_t Produce(Player& side, int32_t a, int32_t b) override;
    float Boost(float fraction) override;
    void OnLanded() override;

private:
    void PlaceBuilding(const float* position, int32_t yaw, int32_t fit);
    void Arrive();
    void Land();
    void HitContacts();
};

// True while a hard-point building still falls into its slot.
int32_t IsFallingUpgrade(const BasicObject* object);
// What a falling building does to whatever it lands on: twice the victim's hit points.
int32_t UpgradeCrushDamage(const BasicObject* hitter, const BasicObject* victim);
// The upgrade a hard-point building stands for, or null.
Upgrade* HardPointItemOf(const BasicObject* structure);
// The hang distance below the carrier of an upgrade type.
float HangDistanceOf(int32_t type);
