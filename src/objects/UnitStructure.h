#pragma once
#include <cstdint>

#include "objects/NamedStructure.h"

class Player;

// The citadel buildings that make units for their side, kinds 128 to 135: the infantry, tank, AAV
// and bomber buildings and their boosters. A building becomes ready when its production period has
// run from its start, delivers one unit (or a group of soldiers) when its side asks, and starts the
// next period. A booster is the same building with its own kind, name, period and price. What
// differs between the kinds is one row of a table, looked up by the kind.
class UnitStructure : public NamedStructure {
public:
    static constexpr uint8_t kReady = 0x2;
    // The start of a building still arriving lies this far ahead, so it cannot become ready before
    // its landing sets the start.
    static constexpr int32_t kArrivalHold = 500000;

    using NamedStructure::NamedStructure;
    explicit UnitStructure(const UnitStructure* prototype) : NamedStructure(prototype) {}

    void Remove() override;
    void RemoveQuietly() override;
    void HandleUniverseTick() override;
    void Announce(int32_t event) override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                          Upgrade* upgrade, int32_t fit) override;
    const char* GetName() const override;

    // The unit kind the building makes (0 for a kind outside the family).
    int32_t GetProducedKind() const;
    // Delivers through the side: 0 when the unit is on its way (the side then pays), 1 when not ready,
    // else the delivery's own refusal. Soldiers take the count as first argument; bombers fly to
    // (first, second).
    int32_t Produce(Player& side, int32_t first, int32_t second);
    // The share of the period still to run, in percent (100 at the start), 0 once ready.
    int32_t TimeToReady() const;
    // Brings the ready moment forward by a fraction of the period; answers the fraction left over.
    float Boost(float fraction);
    // The landing starts the first period.
    void OnLanded();

    int32_t m_productionPeriod = 0;
    int32_t m_productionStart = 0;

private:
    int64_t ReadyTick() const;
    void UncountReady();
};
