#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "world/StatRecords.h"

// Row-wise writers for the fillers: one call sets one stat across the levels of a table, the way
// the tables are laid out on paper. Figures are given as stored, hit points and damage in tenths,
// and go through the records' setters. kLeave leaves a level unset so that it comes from the level
// below. Figures for levels a table does not have are dropped (the earlier build has shorter tables).

inline constexpr int32_t kLeave = kUnsetStat;

void SetStatRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored);
void SetBoostedRow(UnitStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored);
void SetStatRow(WeaponStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored);
void SetBoostedRow(WeaponStatRecord* table, int32_t levels, int index, std::initializer_list<int32_t> stored);
// Column-wise writers: one call sets one level, its figures in index order from index 0.
void SetLevelStats(UnitStatRecord& record, std::initializer_list<int32_t> stored);
void SetLevelValues(WeaponStatRecord& record, std::initializer_list<int32_t> stored);
// Names and descriptions by level; a null entry leaves that level without one.
void SetTitles(UnitStatRecord* table, int32_t levels, std::initializer_list<const char*> texts);
void SetDescriptions(UnitStatRecord* table, int32_t levels, std::initializer_list<const char*> texts);
void SetTitles(WeaponStatRecord* table, int32_t levels, std::initializer_list<const char*> texts);
void SetDescriptions(WeaponStatRecord* table, int32_t levels, std::initializer_list<const char*> texts);

template <class Record, std::size_t N>
void SetStatRow(Record (&table)[N], int index, std::initializer_list<int32_t> stored) {
    SetStatRow(table, static_cast<int32_t>(N), index, stored);
}
template <class Record, std::size_t N>
void SetBoostedRow(Record (&table)[N], int index, std::initializer_list<int32_t> stored) {
    SetBoostedRow(table, static_cast<int32_t>(N), index, stored);
}
template <class Record, std::size_t N>
void SetTitles(Record (&table)[N], std::initializer_list<const char*> texts) {
    SetTitles(table, static_cast<int32_t>(N), texts);
}
template <class Record, std::size_t N>
void SetDescriptions(Record (&table)[N], std::initializer_list<const char*> texts) {
    SetDescriptions(table, static_cast<int32_t>(N), texts);
}
