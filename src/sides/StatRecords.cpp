/*
 * Implements the stat records' setters and the pass that fills their gaps. A new record has every
 * value unset; fillers set what a level changes, then InheritLevels walks the table upwards and
 * completes each record from the one before it. Level 0 takes its gaps from the global defaults,
 * so StoreStatDefaults has to run before any inheritance.
 */
#include "sides/StatRecords.h"

namespace {

// Inherit copies these without the setters' scaling, so tenths stats are given in tenths here.
constexpr int32_t kUnitDefaults[kUnitStatCount] = {250, 0, 0,   0, 10, 10, 10, 10, 50, 2, 100,
                                                   0,   0, 100, 0, 0,  -1, 0,  0,  0,  1};
constexpr int32_t kWeaponDefaults[kWeaponStatCount] = {100, 10, 0, 0, 100, 0, -1, 0, -1, 0, 0, 0, 1};

bool InRange(int index, int count) {
    return index >= 0 && index < count;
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
    for (int i = 0; i < kUnitStatCount; ++i) m_base[i] = m_boosted[i] = kUnsetStat;
}

// Answers the figure as stored: 25 for a tenths stat answers 250. An index out of range changes
// nothing and answers kUnsetStat.
int32_t UnitStatRecord::SetStat(int index, int32_t value) {
    if (!InRange(index, kUnitStatCount)) return kUnsetStat;
    m_base[index] = IsTenthsUnitStat(index) ? value * 10 : value;
    return m_base[index];
}

int32_t UnitStatRecord::SetBoosted(int index, int32_t value) {
    if (!InRange(index, kUnitStatCount)) return kUnsetStat;
    m_boosted[index] = IsTenthsUnitStat(index) ? value * 10 : value;
    return m_boosted[index];
}

// Names and descriptions are not passed on; a level without them stays without.
void UnitStatRecord::Inherit(const UnitStatRecord* previous) {
    for (int i = 0; i < kUnitStatCount; ++i) {
        // The base value has to be completed first, because an unset boosted value is copied from
        // it.
        if (m_base[i] == kUnsetStat) m_base[i] = previous ? previous->m_base[i] : gUnitStatDefaults[i];
        // A booster changes only what its level says: never the level below's boosted value.
        if (m_boosted[i] == kUnsetStat) m_boosted[i] = m_base[i];
    }
}

WeaponStatRecord::WeaponStatRecord() : m_description(nullptr), m_title(nullptr) {
    for (int i = 0; i < kWeaponStatCount; ++i) m_base[i] = m_boosted[i] = kUnsetStat;
}

void WeaponStatRecord::SetStat(int index, int32_t value) {
    if (InRange(index, kWeaponStatCount)) m_base[index] = IsTenthsWeaponStat(index) ? value * 10 : value;
}

void WeaponStatRecord::SetBoosted(int index, int32_t value) {
    if (InRange(index, kWeaponStatCount)) m_boosted[index] = IsTenthsWeaponStat(index) ? value * 10 : value;
}

void WeaponStatRecord::Inherit(const WeaponStatRecord* previous) {
    for (int i = 0; i < kWeaponStatCount; ++i) {
        if (m_base[i] == kUnsetStat) m_base[i] = previous ? previous->m_base[i] : gWeaponStatDefaults[i];
        if (m_boosted[i] == kUnsetStat) m_boosted[i] = m_base[i];
    }
}

void InheritLevels(UnitStatRecord* records, int32_t levels) {
    // Ascending order matters: if level 1 has 300 and levels 2 and 3 are unset, level 3 gets 300
    // only because level 2 was completed before it.
    for (int32_t k = 0; k < levels; ++k) records[k].Inherit(k == 0 ? nullptr : &records[k - 1]);
}

void InheritLevels(WeaponStatRecord* records, int32_t levels) {
    for (int32_t k = 0; k < levels; ++k) records[k].Inherit(k == 0 ? nullptr : &records[k - 1]);
}
