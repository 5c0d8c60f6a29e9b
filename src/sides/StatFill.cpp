#include "sides/StatFill.h"

namespace {

// The setters scale the tenths stats up again, so the stored figure comes out unchanged.
template <class Record, class Setter>
void WriteRow(Record* table, int32_t levels, std::initializer_list<int32_t> stored, Setter set) {
    int32_t level = 0;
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
        if (t) table[level].*field = t;
        ++level;
    }
}

} // namespace

void SetStatRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](UnitStatRecord& r, int32_t v) {
        r.SetStat(index, IsTenthsUnitStat(index) ? v / 10 : v);
    });
}

void SetBoostedRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](UnitStatRecord& r, int32_t v) {
        r.SetBoosted(index, IsTenthsUnitStat(index) ? v / 10 : v);
    });
}

void SetStatRow(WeaponStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](WeaponStatRecord& r, int32_t v) {
        r.SetStat(index, IsTenthsWeaponStat(index) ? v / 10 : v);
    });
}

void SetBoostedRow(WeaponStatRecord* table, int32_t levels, int index,
                   std::initializer_list<int32_t> stored) {
    WriteRow(table, levels, stored, [index](WeaponStatRecord& r, int32_t v) {
        r.SetBoosted(index, IsTenthsWeaponStat(index) ? v / 10 : v);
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

void SetLevelStats(UnitStatRecord& record, std::initializer_list<int32_t> stored) {
    int index = 0;
    for (int32_t v : stored) {
        if (index >= kUnitStatCount) break;
        if (v != kLeave) record.SetStat(index, IsTenthsUnitStat(index) ? v / 10 : v);
        ++index;
    }
}

void SetLevelValues(WeaponStatRecord& record, std::initializer_list<int32_t> stored) {
    int index = 0;
    for (int32_t v : stored) {
        if (index >= kWeaponStatCount) break;
        if (v != kLeave) record.SetStat(index, IsTenthsWeaponStat(index) ? v / 10 : v);
        ++index;
    }
}
