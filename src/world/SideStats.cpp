/*
 * Sorts object kinds into groups and keeps a side's kills and losses per group beside its mission
 * outcome and credits. Both counting calls go through StatGroupOfKind, so a kind that maps to -1
 * leaves no trace. Save and Load share one flat order, kills before losses, and must change
 * together.
 */
#include "world/SideStats.h"

#include "frame/SaveStream.h"
#include "world/ObjectKinds.h"

int32_t StatGroupOfKind(int32_t kind) {
    switch (kind) {
    case kKindSoldier:
        return kGroupSoldiers;
    case kKindAITank:
        return kGroupTanks;
    case kKindAav:
        return kGroupAavs;
    case kKindBomber:
        return kGroupBombers;
    case kKindCitadelTurret:
        return kGroupCitadelTurrets;
    case kKindTurret:
    case kKindSamSite:
    case kKindLightTurret:
    case kKindHeavyTurret:
        return kGroupTurrets;
    case kKindWraith:
        return kGroupWraiths;
    case kKindSoldierGenerator:
    case kKindAavGenerator:
    case kKindTankGenerator:
    case kKindBomberGenerator:
    case kKindSceneryBuilding:
        return kGroupStructures;
    case kKindConvoyTruck:
        return kGroupConvoys;
    default:
        // Takes in a whole run of the kind numbering, so a new kind placed between these two
        // counts as a structure unless it has its own case above.
        return kind >= kKindInfantryUpgrade && kind <= kKindKsatDish ? kGroupStructures : -1;
    }
}

void SideStats::CountKill(int32_t kind) {
    const int32_t group = StatGroupOfKind(kind);
    if (group >= 0) ++m_kills[group];
}

void SideStats::CountLoss(int32_t kind) {
    const int32_t group = StatGroupOfKind(kind);
    if (group >= 0) ++m_losses[group];
}

// A mission that ends without a mission-end call reads as aborted.
void SideStats::Reset() {
    m_succeeded = 0;
    m_aborted = 1;
    for (int32_t i = 0; i < kStatGroupCount; ++i) m_kills[i] = m_losses[i] = 0;
}

int32_t SideStats::Counter(int32_t index) const {
    // Indices 0 to 8 read kills and 9 to 17 losses, so 11 is m_losses[2], the aavs. An index
    // outside that range reads as 0.
    if (index < 0 || index >= 2 * kStatGroupCount) return 0;
    return index < kStatGroupCount ? m_kills[index] : m_losses[index - kStatGroupCount];
}

void SideStats::Save(SaveStream& stream) const {
    int32_t counters[2 * kStatGroupCount];
    for (int32_t i = 0; i < 2 * kStatGroupCount; ++i) counters[i] = Counter(i);
    stream.WriteInt(m_succeeded).WriteLong(m_creditsEarned);
    stream.WriteLongArray(counters, 2 * kStatGroupCount);
}

int32_t SideStats::Load(SaveStream& stream) {
    // The stream is read into locals and checked once after the last read, so one that fails
    // halfway cannot leave old and new values mixed.
    int32_t succeeded = 0, credits = 0, counters[2 * kStatGroupCount] = {};
    stream.ReadInt(succeeded).ReadLong(credits);
    stream.ReadLongArray(counters, 2 * kStatGroupCount);
    if (stream.m_failed) return 0;
    // From here the load cannot fail. m_aborted keeps the value it had before.
    m_succeeded = succeeded;
    m_creditsEarned = credits;
    for (int32_t i = 0; i < kStatGroupCount; ++i) {
        m_kills[i] = counters[i];
        m_losses[i] = counters[kStatGroupCount + i];
    }
    return 1;
}
