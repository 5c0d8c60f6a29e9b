#pragma once
// The side look-ups checked the same way in both programs: every kind and shot kind of every side
// answers the table its map names at the side's level, and no level, however it got into the
// block, makes a look-up leave its table.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "world/ObjectKinds.h"
#include "world/StatTables.h"

namespace lookup_sweep {

struct Span {
    const void* m_first;
    int32_t m_levels;
    size_t m_size;
};

// Every table of every side (the Imperium reads a human mine table, so all of them count).
inline std::vector<Span> AllTables() {
    std::vector<Span> spans;
    for (StatTableSet set : {HumanStatTables(), ImperiumStatTables(), NativeStatTables()}) {
        for (const UnitStatTable& t : set.m_units)
            spans.push_back({t.m_records, t.m_levels, sizeof(UnitStatRecord)});
        for (const WeaponStatTable& t : set.m_weapons)
            spans.push_back({t.m_records, t.m_levels, sizeof(WeaponStatRecord)});
    }
    return spans;
}

// A record lies at a record boundary inside one of the tables.
inline bool InsideATable(const void* record, const std::vector<Span>& spans) {
    const auto* p = static_cast<const char*>(record);
    for (const Span& s : spans) {
        const auto* first = static_cast<const char*>(s.m_first);
        if (p >= first && p < first + s.m_levels * s.m_size) return (p - first) % s.m_size == 0;
    }
    return false;
}

inline UnitStatRecord* UnitRecord(Player& side, int32_t kind) {
    return side.GetStatRecord(kind);
}

template <class Side> WeaponStatRecord* WeaponRecord(Side& side, int32_t shot, int32_t owner) {
    return side.GetWeaponRecord(shot, owner);
}

// Levels that reach a side from the level file, the set-up records, saves and peers.
inline const std::vector<int32_t>& WildLevels() {
    static const std::vector<int32_t> levels = {INT32_MIN, -1000, -2, -1, 0, 1,    2,
                                                3,         4,     5,  6,  7, 1000, INT32_MAX};
    return levels;
}

// Fills the block either through the side's setter or by writing it directly, then asks for every
// kind (with junk in its high bits too) and every shot kind from every shooter.
template <class Side> void SweepSide(Side& side, int32_t levelCount, bool throughSetter) {
    const std::vector<Span> spans = AllTables();
    for (int32_t level : WildLevels()) {
        for (int32_t entry = 0; entry < levelCount; ++entry) {
            if (throughSetter)
                side.SetLevel(entry, level);
            else
                side.m_levels[entry] = level;
        }
        SCOPED_TRACE(testing::Message() << "level " << level << (throughSetter ? " stored" : " written"));
        int32_t failures = 0;
        for (int32_t kind = 0; kind < 512 && failures < 5; ++kind) {
            const UnitStatRecord* r = side.GetStatRecord(kind);
            if (r != &gFallbackStatRecord && !InsideATable(r, spans)) {
                ADD_FAILURE() << "kind " << kind;
                ++failures;
            }
            for (int32_t stat : {-1, 0, 20, 21}) side.GetStat(kind, stat, kind & 1);
            side.GetLevel(kind);
        }
        for (int32_t shot = 0; shot < 256 && failures < 5; ++shot) {
            for (int32_t owner = 0; owner < 256; ++owner) {
                const WeaponStatRecord* w = side.GetWeaponRecord(shot, owner);
                if (w && !InsideATable(w, spans)) {
                    ADD_FAILURE() << "shot " << shot << " from " << owner;
                    ++failures;
                }
            }
            for (int32_t word : {-1, 0, 25, 26}) side.GetWeaponStat(shot, kKindWraith, word);
        }
    }
}

// Every side class, both ways of filling its block.
inline void SweepEverySide() {
    InitUnitStats();
    for (bool setter : {true, false}) {
        for (int32_t s = 0; s < 4; ++s) {
            HumanPlayer human(s);
            SweepSide(human, kHumanLevelCount, setter);
        }
        ImperiumPlayer imperium(kSideImperium);
        SweepSide(imperium, kImperiumLevelCount, setter);
        NativePlayer natives(kSideNatives);
        SweepSide(natives, kNativeLevelCount, setter);
    }
}

// A look-up row as the tests expect it: the table, its levels and the entry that indexes it.
template <class Record> struct Expected {
    int32_t m_kind;
    int32_t m_owner; // shooter kind for the weapon rows
    Record* m_table;
    int32_t m_levels;
    int32_t m_entry;
};

// At every level of the table, the side answers that table's record of the level.
template <class Side, class Record>
void ExpectUnitRows(Side& side, const std::vector<Expected<Record>>& rows) {
    for (const auto& row : rows) {
        for (int32_t level = 0; level < row.m_levels; ++level) {
            side.ResetLevels();
            side.m_levels[row.m_entry] = level;
            EXPECT_EQ(side.GetStatRecord(row.m_kind), &row.m_table[level])
                << "kind " << row.m_kind << " level " << level;
            EXPECT_EQ(side.GetLevel(row.m_kind), level) << "kind " << row.m_kind;
        }
    }
}

template <class Side, class Record>
void ExpectWeaponRows(Side& side, const std::vector<Expected<Record>>& rows) {
    for (const auto& row : rows) {
        for (int32_t level = 0; level < row.m_levels; ++level) {
            side.ResetLevels();
            side.m_levels[row.m_entry] = level;
            EXPECT_EQ(side.GetWeaponRecord(row.m_kind, row.m_owner), &row.m_table[level])
                << "shot " << row.m_kind << " from " << row.m_owner << " level " << level;
            EXPECT_EQ(side.GetWeaponStat(row.m_kind, row.m_owner, kWeaponModel),
                      row.m_table[level].m_base[kWeaponModel]);
        }
    }
}

using U = Expected<UnitStatRecord>;
using W = Expected<WeaponStatRecord>;

// The rows both programs share; each program adds its own where they differ.
inline std::vector<U> HumanUnitRows() {
    return {{32, 0, gHumanWraithChassisStats, 3, 17},
            {33, 0, gHumanTankStats, 5, 1},
            {34, 0, gHumanTurretStats, 3, 9},
            {35, 0, gHumanCitadelTurretStats, 5, 13},
            {36, 0, gHumanSamSiteStats, 3, 12},
            {37, 0, gHumanLightTurretStats, 1, 10},
            {38, 0, gHumanBomberStats, 5, 5},
            {39, 0, gHumanAavStats, 5, 2},
            {40, 0, gHumanHeavyTurretStats, 1, 11},
            {41, 0, gHumanConvoyTruckStats, 5, 7},
            {42, 0, gHumanKind42Stats, 1, 8},
            {64, 0, gHumanSoldierStats, 5, 0},
            {128, 0, gHumanInfantryStructureStats, 5, 0},
            {129, 0, gHumanTankStructureStats, 5, 1},
            {130, 0, gHumanAavStructureStats, 5, 2},
            {131, 0, gHumanBomberStructureStats, 5, 5},
            {132, 0, gHumanInfantryBoosterStats, 5, 0},
            {133, 0, gHumanTankBoosterStats, 5, 1},
            {134, 0, gHumanAavBoosterStats, 5, 2},
            {135, 0, gHumanBomberBoosterStats, 5, 5},
            {136, 0, gHumanPowerBuildingStats, 4, 15},
            {137, 0, gHumanKsatBuildingStats, 3, 14}};
}

inline std::vector<W> HumanWeaponRows() {
    return {{2, 32, gHumanGatlingLaserStats, 3, 18},
            {2, 38, gHumanBomberLaserStats, 5, 6},
            {2, 33, gHumanCitadelTurretLaserStats, 5, 13},
            {3, 32, gHumanSplineWeaponStats, 3, 21},
            {6, 32, gHumanHsmStats, 3, 19},
            {7, 32, gHumanCupidStats, 3, 22},
            {8, 32, gHumanHelixStats, 3, 23},
            {9, 32, gHumanWraithMineStats, 3, 16},
            {9, 64, gHumanSoldierMineStats, 5, 0},
            {12, 39, gHumanAavMoleTorpedoStats, 5, 3},
            {12, 32, gHumanMoleTorpedoStats, 3, 25},
            {13, 32, gHumanMortarStats, 3, 24},
            {15, 32, gHumanFlameGunStats, 3, 26},
            {16, 32, gHumanRemoteRepairStats, 4, 20},
            {17, 32, gHumanMineLayerStats, 2, 27},
            {19, 32, gHumanAntimatterDiskStats, 3, 28},
            {20, 32, gHumanHiveMissileStats, 1, 29},
            {21, 32, gHumanBfmStats, 1, 30},
            {22, 32, gHumanAnvilDropStats, 1, 31}};
}

inline std::vector<U> ImperiumUnitRows() {
    return {{33, 0, gImperiumTankStats, 5, 1},
            {34, 0, gImperiumTurretStats, 3, 9},
            {35, 0, gImperiumCitadelTurretStats, 5, 13},
            {36, 0, gImperiumSamSiteStats, 3, 12},
            {37, 0, gImperiumLightTurretStats, 1, 10},
            {38, 0, gImperiumBomberStats, 5, 5},
            {39, 0, gImperiumAavStats, 5, 2},
            {40, 0, gImperiumHeavyTurretStats, 1, 11},
            {41, 0, gImperiumConvoyTruckStats, gImperiumConvoyTruckLevels, 7},
            {42, 0, gImperiumKind42Stats, 1, 8},
            {64, 0, gImperiumSoldierStats, 5, 0},
            {128, 0, gImperiumInfantryStructureStats, 5, 0},
            {129, 0, gImperiumTankStructureStats, 5, 1},
            {130, 0, gImperiumAavStructureStats, 5, 2},
            {131, 0, gImperiumBomberStructureStats, 5, 5},
            {132, 0, gImperiumInfantryBoosterStats, 5, 0},
            {133, 0, gImperiumTankBoosterStats, 5, 1},
            {134, 0, gImperiumAavBoosterStats, 5, 2},
            {135, 0, gImperiumBomberBoosterStats, 5, 5},
            {136, 0, gImperiumPowerBuildingStats, 3, 15},
            {137, 0, gImperiumKsatBuildingStats, 3, 14}};
}

inline std::vector<W> ImperiumWeaponRows() {
    return {{2, 38, gImperiumBomberLaserStats, 5, 6},    {2, 32, gImperiumBomberLaserStats, 5, 6},
            {9, 32, gHumanWraithMineStats, 3, 16},       {9, 64, gImperiumSoldierMineStats, 5, 0},
            {9, 17, gImperiumSoldierMineStats, 5, 0},    {12, 39, gImperiumAavMoleTorpedoStats, 5, 3},
            {12, 32, gImperiumAavMoleTorpedoStats, 5, 3}};
}

inline std::vector<U> NativeUnitRows() {
    return {{33, 0, gNativeTankStats, 6, 1},
            {34, 0, gNativeTurretStats, 1, 9},
            {36, 0, gNativeSamSiteStats, 3, 12},
            {37, 0, gNativeLightTurretStats, 3, 10},
            {38, 0, gNativeBomberStats, 5, 5},
            {39, 0, gNativeAavStats, 6, 2},
            {40, 0, gNativeHeavyTurretStats, 4, 11},
            {41, 0, gNativeConvoyTruckStats, gNativeConvoyTruckLevels, 7},
            {64, 0, gNativeSoldierStats, 5, 0},
            {96, 0, gNativeInfantryBuildingStats, 5, 0},
            {98, 0, gNativeAavBuildingStats, 6, 2},
            {99, 0, gNativeTankBuildingStats, 6, 1},
            {100, 0, gNativeBombBuildingStats, 5, 5}};
}

inline std::vector<W> NativeWeaponRows() {
    return {{2, 38, gNativeBomberLaserStats, 5, 6},     {2, 32, gNativeBomberLaserStats, 5, 6},
            {9, 64, gNativeSoldierMineStats, 5, 0},     {9, 32, gNativeSoldierMineStats, 5, 0},
            {12, 39, gNativeAavMoleTorpedoStats, 6, 3}, {12, 17, gNativeAavMoleTorpedoStats, 6, 3}};
}

// Kinds a side has no table for answer the fallback record, no weapon and level 0.
template <class Side> void ExpectNoTable(Side& side, std::initializer_list<int32_t> kinds) {
    for (int32_t kind : kinds) {
        EXPECT_EQ(side.GetStatRecord(kind), &gFallbackStatRecord) << kind;
        EXPECT_EQ(side.GetLevel(kind), 0) << kind;
    }
}

// Every side class of the program: the human side with the drone's mine row the program has.
inline void ExpectEverySideReadsItsTables(const W& droneMines) {
    InitUnitStats();
    HumanPlayer human(1);
    std::vector<W> humanWeapons = HumanWeaponRows();
    humanWeapons.push_back(droneMines);
    ExpectUnitRows(human, HumanUnitRows());
    ExpectWeaponRows(human, humanWeapons);
    ImperiumPlayer imperium(kSideImperium);
    ExpectUnitRows(imperium, ImperiumUnitRows());
    ExpectWeaponRows(imperium, ImperiumWeaponRows());
    NativePlayer natives(kSideNatives);
    ExpectUnitRows(natives, NativeUnitRows());
    ExpectWeaponRows(natives, NativeWeaponRows());
}

} // namespace lookup_sweep
