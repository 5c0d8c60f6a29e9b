/*
 * Builds the per-level stat records of units and weapons. A new record has its stats unset, the
 * setters write the values that are given, and InheritLevels then fills the gaps from the first
 * level upward. StoreStatDefaults has to run before that, because a first level takes its gaps
 * from the global default arrays. Units and weapons differ in their stat counts, defaults and
 * tenths tests, but share the filling code.
 */
#include "world/StatRecords.h"

namespace {

// These are copied without the setters' scaling, so the entry of a tenths stat must already be in
// tenths.
constexpr int32_t kUnitDefaults[kUnitStatCount] = {250, 0, 0,   0, 10, 10, 10, 10, 50, 2, 100,
                                                   0,   0, 100, 0, 0,  -1, 0,  0,  0,  1};
constexpr int32_t kWeaponDefaults[kWeaponStatCount] = {100, 10, 0, 0, 100, 0, -1, 0, -1, 0, 0, 0, 1};

bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

// Both record kinds complete alike: an unset base value comes from the level below (or the defaults
// on a first level); an unset boosted value from the record's own base, since a booster changes only
// what its level says, never the level below's boosted value.
void CompleteValues(int32_t* base, int32_t* boosted, const int32_t* below, const int32_t* defaults,
                    int count) {
    for (int i = 0; i < count; ++i) {
        // The base is settled first because the next line may copy it. If the level below has base
        // 250 and boosted 300, a level with both unset gets 250 for both, not 300.
        if (base[i] == kUnsetStat) base[i] = below ? below[i] : defaults[i];
        if (boosted[i] == kUnsetStat) boosted[i] = base[i];
    }
}

template <class Record> void InheritEachLevel(Record* records, int32_t levels) {
    // The order must be ascending, since each level reads the completed base of the one below. A
    // base of 40 set only on the first level reaches the third through the second.
    for (int32_t k = 0; k < levels; ++k) records[k].Inherit(k == 0 ? nullptr : &records[k - 1]);
}

} // namespace

// Written by StoreStatDefaults at every table build.
int32_t gUnitStatDefaults[kUnitStatCount];
int32_t gWeaponStatDefaults[kWeaponStatCount];

UnitStatRecord gFallbackStatRecord;

void StoreStatDefaults() {
    for (int i = 0; i < kUnitStatCount; ++i) gUnitStatDefaults[i] = kUnitDefaults[i];
    for (int i = 0; i < kWeaponStatCount; ++i) gWeaponStatDefaults[i] = kWeaponDefaults[i];
}

UnitStatRecord::UnitStatRecord() : m_description(nullptr), m_title(nullptr) {
    // kUnsetStat marks a gap for Inherit to fill, so a stat cannot hold that number as a real
    // value.
    for (int i = 0; i < kUnitStatCount; ++i) m_base[i] = m_boosted[i] = kUnsetStat;
}

int32_t UnitStatRecord::SetStat(int index, int32_t value) {
    if (!InRange(index, kUnitStatCount)) return kUnsetStat;
    // Tenths stats are given in whole units and stored times ten, so 12 is kept and returned as
    // 120. A bad index stores nothing and returns kUnsetStat.
    m_base[index] = IsTenthsUnitStat(index) ? value * 10 : value;
    return m_base[index];
}

int32_t UnitStatRecord::SetBoosted(int index, int32_t value) {
    if (!InRange(index, kUnitStatCount)) return kUnsetStat;
    m_boosted[index] = IsTenthsUnitStat(index) ? value * 10 : value;
    return m_boosted[index];
}

void UnitStatRecord::Inherit(const UnitStatRecord* previous) {
    CompleteValues(m_base, m_boosted, previous ? previous->m_base : nullptr, gUnitStatDefaults,
                   kUnitStatCount);
}

WeaponStatRecord::WeaponStatRecord() : m_description(nullptr), m_title(nullptr) {
    for (int i = 0; i < kWeaponStatCount; ++i) m_base[i] = m_boosted[i] = kUnsetStat;
}

void WeaponStatRecord::SetStat(int index, int32_t value) {
    // Scales as the unit setter does, but a bad index is dropped without any sign to the caller.
    if (InRange(index, kWeaponStatCount)) m_base[index] = IsTenthsWeaponStat(index) ? value * 10 : value;
}

void WeaponStatRecord::SetBoosted(int index, int32_t value) {
    if (InRange(index, kWeaponStatCount)) m_boosted[index] = IsTenthsWeaponStat(index) ? value * 10 : value;
}

void WeaponStatRecord::Inherit(const WeaponStatRecord* previous) {
    // Only the base values of the level below are handed on, and a null previous selects the
    // defaults.
    CompleteValues(m_base, m_boosted, previous ? previous->m_base : nullptr, gWeaponStatDefaults,
                   kWeaponStatCount);
}

// Call this once the levels' own values are set, as a filled gap no longer counts as unset and a
// second run would not refresh it. Zero levels does nothing.
void InheritLevels(UnitStatRecord* records, int32_t levels) {
    InheritEachLevel(records, levels);
}

void InheritLevels(WeaponStatRecord* records, int32_t levels) {
    InheritEachLevel(records, levels);
}
