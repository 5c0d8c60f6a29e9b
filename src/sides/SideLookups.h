#pragma once
#include <cstdint>

#include "world/StatRecords.h"

// The kind maps of the three side classes: for a kind (or a shot kind and its shooter) the table a
// look-up reads, its number of levels and the entry of the side's level block that indexes it.
// A row with no records means the side has no table for the kind.

struct UnitLookup {
    UnitStatRecord* m_records = nullptr;
    int32_t m_levels = 0;
    int32_t m_entry = 0;
    bool m_baseOnly = false; // buildings read the base half whatever the caller asks
};

struct WeaponLookup {
    WeaponStatRecord* m_records = nullptr;
    int32_t m_levels = 0;
    int32_t m_entry = 0;
};

// Kinds are taken by their low 8 bits.
UnitLookup HumanUnitLookup(int32_t kind);
UnitLookup ImperiumUnitLookup(int32_t kind);
UnitLookup NativeUnitLookup(int32_t kind);
WeaponLookup HumanWeaponLookup(int32_t shotKind, int32_t ownerKind);
WeaponLookup ImperiumWeaponLookup(int32_t shotKind, int32_t ownerKind);
WeaponLookup NativeWeaponLookup(int32_t shotKind, int32_t ownerKind);

// The weapons soldiers, tanks, AAVs and bombers carry besides their own gun, by shot kind and
// carrier: the satchel (9 from soldiers), the missiles (21 from soldiers and from tanks), the AAV's
// torpedo (12) and laser (2) and the bomber's laser (2). The mission's set-up reads them from the
// side's own tables (side 4 the Imperium's, side 5 the natives', any other a human side's) at the
// level Player::GetLevel gives for the carrier, so the row names no entry (-1). No table: no records.
WeaponLookup CarriedWeaponLookup(int32_t side, int32_t shotKind, int32_t carrierKind);

// The record a row selects at the side's level; the fallback record (or null for a weapon) when
// the row has no table. The level is pulled into the table here as well, so a level block written
// past its setters still never reads outside a table.
UnitStatRecord* RecordAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount);
WeaponStatRecord* RecordAt(const WeaponLookup& row, const int32_t* levels, int32_t levelCount);
// Stat 0 to 20 of the base or boosted half; 0 for a stat outside the record.
int32_t StatAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount, int32_t stat,
               int32_t boosted);
// Word 0 to 25 of a weapon row (the 13 base values, then the 13 boosted); 0 without a table.
int32_t WordAt(const WeaponLookup& row, const int32_t* levels, int32_t levelCount, int32_t word);
// The raw level the row's entry holds (-1 for an item the side does not have), 0 without a table.
int32_t LevelAt(const UnitLookup& row, const int32_t* levels, int32_t levelCount);
