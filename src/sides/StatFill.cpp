/*
 * Writes lists of stored figures and texts into stat records, either one stat across the levels or
 * one level across its stats. Figures pass through StoreUnit or StoreWeapon, which divide a tenths
 * value by ten because the record's setter multiplies it again. The array and the setter handed to
 * these helpers must belong to the same half of the same record, base or boosted. Lists are
 * positional: kLeave or a null text writes nothing but still uses up its place.
 */
#include "sides/StatFill.h"

namespace {

// A figure the setter cannot produce (a tenths value that is not a whole point) is kept as given
// rather than rounded away.
void StoreUnit(int32_t* half, UnitStatRecord& r, int32_t (UnitStatRecord::*set)(int, int32_t), int i,
               int32_t v) {
    // For a tenths stat, 1250 goes to the setter as 125 and is stored as 1250. 1255 would come
    // back as 1250, so it is written straight into the array.
    if (IsTenthsUnitStat(i) && v % 10 != 0) {
        // The direct write bypasses the setter's range check and so needs its own.
        if (i >= 0 && i < kUnitStatCount) half[i] = v;
        return;
    }
    (r.*set)(i, IsTenthsUnitStat(i) ? v / 10 : v);
}

// The same rule as StoreUnit; it is separate because the weapon setters return nothing.
void StoreWeapon(int32_t* half, WeaponStatRecord& r, void (WeaponStatRecord::*set)(int, int32_t), int i,
                 int32_t v) {
    if (IsTenthsWeaponStat(i) && v % 10 != 0) {
        if (i >= 0 && i < kWeaponStatCount) half[i] = v;
        return;
    }
    (r.*set)(i, IsTenthsWeaponStat(i) ? v / 10 : v);
}

// The setters scale the tenths stats up again, so the stored figure comes out unchanged.
template <class Record, class Setter>
void WriteRow(Record* table, int32_t levels, std::initializer_list<int32_t> stored, Setter set) {
    int32_t level = 0;
    // The level advances for skipped figures too: {5, kLeave, 7} writes levels 0 and 2.
    for (int32_t v : stored) {
        if (level >= levels) break;
        if (v != kLeave) set(table[level], v);
        ++level;
    }
}

template <class Record>
void WriteTexts(Record* table, int32_t levels, std::initializer_list<const char*> texts,
                const char* Record::*field) {
    int32_t level = 0;
    for (const char* t : texts) {
        if (level >= levels) break;
        // Null keeps whatever text the level already has, so these writers cannot remove one.
        if (t) table[level].*field = t;
        ++level;
    }
}

} // namespace

void SetStatRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](UnitStatRecord& r, int32_t v) {
        StoreUnit(r.m_base, r, &UnitStatRecord::SetStat, index, v);
    });
}

void SetBoostedRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](UnitStatRecord& r, int32_t v) {
        StoreUnit(r.m_boosted, r, &UnitStatRecord::SetBoosted, index, v);
    });
}

void SetStatRow(WeaponStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](WeaponStatRecord& r, int32_t v) {
        StoreWeapon(r.m_base, r, &WeaponStatRecord::SetStat, index, v);
    });
}

void SetBoostedRow(WeaponStatRecord* table, int32_t levels, int index,
                   std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](WeaponStatRecord& r, int32_t v) {
        StoreWeapon(r.m_boosted, r, &WeaponStatRecord::SetBoosted, index, v);
    });
}

void SetTitles(UnitStatRecord* table, int32_t levels, std::initializer_list<const char*> texts) {
    WriteTexts(table, levels, texts, &UnitStatRecord::m_title);
}
void SetDescriptions(UnitStatRecord* table, int32_t levels, std::initializer_list<const char*> texts) {
    WriteTexts(table, levels, texts, &UnitStatRecord::m_description);
}
void SetTitles(WeaponStatRecord* table, int32_t levels, std::initializer_list<const char*> texts) {
    WriteTexts(table, levels, texts, &WeaponStatRecord::m_title);
}
void SetDescriptions(WeaponStatRecord* table, int32_t levels, std::initializer_list<const char*> texts) {
    WriteTexts(table, levels, texts, &WeaponStatRecord::m_description);
}

// Here the place in the list is the stat index, not the level, and figures past the last stat are
// dropped. A short list leaves the remaining stats as they were.
void SetLevelStats(UnitStatRecord& record, std::initializer_list<int32_t> stored) {
    int index = 0;
    for (int32_t v : stored) {
        if (index >= kUnitStatCount) break;
        if (v != kLeave) StoreUnit(record.m_base, record, &UnitStatRecord::SetStat, index, v);
        ++index;
    }
}

void SetLevelValues(WeaponStatRecord& record, std::initializer_list<int32_t> stored) {
    int index = 0;
    for (int32_t v : stored) {
        if (index >= kWeaponStatCount) break;
        if (v != kLeave) StoreWeapon(record.m_base, record, &WeaponStatRecord::SetStat, index, v);
        ++index;
    }
}
