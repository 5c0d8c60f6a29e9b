/*
 * Runs the production clock of the citadel's unit buildings. A start tick plus a period gives the
 * ready tick; when the world tick reaches it, the building sets kReady and adds one to its side's
 * count of ready units. Produce hands the order to the side, and a successful delivery drops the
 * flag and restarts the clock. Landing restarts it too, Boost moves the start back, and both
 * removals take an undelivered unit off the count. The kind picks the table row with the name,
 * product, way of delivery and announcement.
 */
#include "objects/UnitStructure.h"

#include <algorithm>
#include <cstdint>

#include "frame/AppState.h"
#include "frame/SaveStream.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kStatPeriod = 5;

enum class Delivery { kSoldiers, kOneUnit, kBomber };

struct Family {
    const char* name;
    int32_t producedKind;
    Delivery delivery;
    int32_t speechRow;
};

// Kinds 128 to 135 in order: the four buildings, then their boosters.
constexpr Family kFamilies[] = {
    {"INFANTRY", kKindSoldier, Delivery::kSoldiers, 84}, {"TANK", kKindAITank, Delivery::kOneUnit, 85},
    {"AAV", kKindAav, Delivery::kOneUnit, 86},           {"BOMBER", kKindBomber, Delivery::kBomber, 88},
    {"INF BSTR", kKindSoldier, Delivery::kSoldiers, 84}, {"TNK BSTR", kKindAITank, Delivery::kOneUnit, 85},
    {"AAV BSTR", kKindAav, Delivery::kOneUnit, 86},      {"BMB BSTR", kKindBomber, Delivery::kBomber, 88},
};

const Family* FamilyOf(uint8_t kind) {
    // The kind is checked before it indexes the table, so one outside the range gives null and the
    // callers supply their own fallback. Kind 130 gives row 2, the AAV.
    if (kind < kKindInfantryUpgrade || kind > kKindBomberBooster) return nullptr;
    return &kFamilies[kind - kKindInfantryUpgrade];
}

// The delivery parameters each kind asks of its side: spread, base distance and distance step.
constexpr int32_t kSoldierSpread = 128, kVehicleSpread = 199;
constexpr float kDeliveryDistance = 6000.0f, kSoldierStep = 500.0f, kVehicleStep = 1000.0f;

} // namespace

const char* UnitStructure::GetName() const {
    const Family* f = FamilyOf(m_kind);
    return f ? f->name : "upgrading something???";
}

int32_t UnitStructure::GetProducedKind() const {
    const Family* f = FamilyOf(m_kind);
    return f ? f->producedKind : 0;
}

void UnitStructure::PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch,
                                     int32_t roll, Upgrade* upgrade, int32_t fit) {
    NamedStructure::PlaceWithUpgrade(id, position, yaw, pitch, roll, upgrade, fit);
    Player* side = SideOfId(id);
    m_productionPeriod = side ? side->GetStat(m_kind, kStatPeriod, 0) : 0;
    // Outside a mission the clock starts at tick 0. In a mission a fitted building starts at once,
    // while one still arriving is held far ahead until OnLanded sets the start.
    if (gGamePhase != kPhaseMission)
        m_productionStart = 0;
    else
        m_productionStart = fit ? gCurrentTick : gCurrentTick + kArrivalHold;
}

void UnitStructure::OnLanded() {
    m_productionStart = gCurrentTick;
}

void UnitStructure::HandleUniverseTick() {
    NamedStructure::HandleUniverseTick();
    // Equality counts the unit on the one tick it becomes ready; a test for later ticks as well
    // would count it again until delivery.
    if (ReadyTick() != gCurrentTick || m_hitPoints <= 0) return;
    if (Player* side = SideOfId(m_id)) side->IncreaseReady(GetProducedKind());
    m_state |= kReady;
}

// Reckoned in 64 bits: a start read from a saved game may lie anywhere.
int64_t UnitStructure::ReadyTick() const {
    return static_cast<int64_t>(m_productionStart) + m_productionPeriod;
}

// With start 2000, period 1000 and tick 2250 this is -250 * 100 / 1000 + 100, or 75 percent. A
// start still ahead of the clock, as during arrival, would pass 100 and is clamped.
int32_t UnitStructure::TimeToReady() const {
    const int64_t now = gCurrentTick;
    if (now - m_productionStart >= m_productionPeriod) return 0;
    // A period of 0 or less is always over, so the division below never meets it.
    const int64_t percent = (static_cast<int64_t>(m_productionStart) - now) * 100 / m_productionPeriod + 100;
    return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

int32_t UnitStructure::Produce(Player& side, int32_t first, int32_t second) {
    const Family* f = FamilyOf(m_kind);
    if (!f || !(m_state & kReady)) return 1;
    int32_t result = 0;
    switch (f->delivery) {
    case Delivery::kSoldiers:
        if (!m_upgrade) return 1;
        result = side.DeliverUnit(kKindSoldier, first, kSoldierSpread, kDeliveryDistance, kSoldierStep);
        break;
    case Delivery::kOneUnit:
        if (!m_upgrade) return 1;
        result = side.DeliverUnit(static_cast<uint8_t>(f->producedKind), 1, kVehicleSpread, kDeliveryDistance,
                                  kVehicleStep);
        break;
    case Delivery::kBomber:
        result = side.BuildUnitAt(m_position, static_cast<float>(first), static_cast<float>(second));
        break;
    }
    // A refusal leaves the flag and the start alone, so the ready unit can be asked for again.
    if (result == 0) {
        // The side's delivery has taken the ready unit off its count.
        m_state &= static_cast<uint8_t>(~kReady);
        m_productionStart = gCurrentTick;
    }
    return result;
}

// With start 2000, period 1000 and tick 2400, 600 ticks remain. A fraction of 0.25 moves the start
// to 1750. A fraction of 0.8 is worth 800 ticks: 600 make the building ready now, and 200 / 1000 =
// 0.2 goes back to the caller.
float UnitStructure::Boost(float fraction) {
    if (ReadyTick() - gCurrentTick > INT32_MAX) return 0.0f;
    const auto remaining = static_cast<int32_t>(ReadyTick() - gCurrentTick);
    if (remaining <= 0) return fraction;
    const auto e = static_cast<int32_t>(static_cast<float>(m_productionPeriod) * fraction);
    if (remaining < e) {
        m_productionStart = std::max(0, m_productionStart - remaining);
        return static_cast<float>(e - remaining) / static_cast<float>(m_productionPeriod);
    }
    m_productionStart = std::max(0, m_productionStart - e);
    return 0.0f;
}

void UnitStructure::UncountReady() {
    // Clearing the flag keeps a second call from lowering the count again. The side is found
    // through m_id, so this runs before the base class removal.
    if (!(m_state & kReady)) return;
    if (Player* side = SideOfId(m_id)) side->DecreaseReady(GetProducedKind());
    m_state &= static_cast<uint8_t>(~kReady);
}

void UnitStructure::Remove() {
    UncountReady();
    NamedStructure::Remove();
}

void UnitStructure::RemoveQuietly() {
    UncountReady();
    NamedStructure::RemoveQuietly();
}

void UnitStructure::Announce(int32_t event) {
    if (const Family* f = FamilyOf(m_kind)) AnnounceHardPointBuilding(this, f->speechRow, event);
}

void UnitStructure::Save(SaveStream& stream) {
    stream.WriteInt(m_productionStart);
    NamedStructure::Save(stream);
}

int32_t UnitStructure::Load(SaveStream& stream) {
    stream.ReadInt(m_productionStart);
    return NamedStructure::Load(stream);
}
