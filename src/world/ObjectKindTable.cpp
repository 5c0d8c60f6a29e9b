/*
 * Ties each object kind to the model files and rules its prototypes are built by. The stem lists
 * come first, the row macros count them, and the rows of kKinds carry list and count together, so
 * that the count is also the limit on a kind's model indices. The object bank looks a row up by
 * kind before it builds a prototype, and walks the whole table when it frees them. Nothing here
 * changes at run time, and the rows handed out stay the table's own.
 */
#include "world/ObjectKindTable.h"

#include <cstddef>

#include "world/ObjectKinds.h"

namespace {

// A stem's place in its list is its model index, whatever digit it ends in: here index 0 is wls2
// and index 1 is wls1. Reordering a list changes what existing indices mean.
const char* const kLaserShot[] = {"wls2", "wls1", "wls3", "wls4"};
const char* const kBomb[] = {"wbo1"};
// Five kinds share this list. Each still has its own slot in the bank, so they share files but not
// prototypes.
const char* const kMissile[] = {"wms1"};
const char* const kMine[] = {"wmn1"};
const char* const kMoleTorpedo[] = {"wmb1"};
const char* const kMortar[] = {"wlb1"};
const char* const kDrone[] = {"wml1"};
const char* const kDisc[] = {"wSr1"};
const char* const kHive[] = {"whv1"};
const char* const kAnvil[] = {"wan1"};
const char* const kWraith[] = {"ppt1"};
// The lone rst1 at index 2 shifts the later pairs: from the second pair on, pair n stands at 2n-1
// and 2n, so pst5 is index 9 and ist5 index 10. The bomber and AAV lists follow the same pattern.
const char* const kTanks[] = {"pst1", "ist1", "rst1", "pst2", "ist2", "pst3",
                              "ist3", "pst4", "ist4", "pst5", "ist5"};
const char* const kTurrets[] = {"ptt1", "itt1"};
const char* const kCitadelTurrets[] = {"pcy1", "icy1"};
const char* const kSamSites[] = {"psm1", "ism1", "rsm1"};
const char* const kLightTurret[] = {"rlt1"};
const char* const kBombers[] = {"pbm1", "ibm1", "rbm1", "pbm2", "ibm2", "pbm3",
                                "ibm3", "pbm4", "ibm4", "pbm5", "ibm5"};
const char* const kAavs[] = {"pav1", "iav1", "rav1", "pav2", "iav2", "pav3",
                             "iav3", "pav4", "iav4", "pav5", "iav5"};
const char* const kHeavyTurret[] = {"rht1"};
const char* const kConvoy[] = {"pcv2", "pcv3", "pcv1", "pcv4"};
const char* const kCarrier[] = {"pat1"};
const char* const kSoldierGenerator[] = {"rib1"};
const char* const kAavGenerator[] = {"rab1"};
const char* const kTankGenerator[] = {"rtb1"};
const char* const kBomberGenerator[] = {"rbb1"};
const char* const kScenery[] = {"pir1", "ptb1", "rtc1", "rpw1"};
// With no third stem after the first pair, pair n stands at 2n-2 and 2n-1: pib3 is index 4, iib3
// index 5. An index worked out for the tank list does not fit here.
const char* const kInfantryUpgrades[] = {"pib1", "iib1", "pib2", "iib2", "pib3",
                                         "iib3", "pib4", "iib4", "pib5", "iib5"};
const char* const kTankUpgrades[] = {"ptb1", "itb1", "ptb2", "itb2", "ptb3",
                                     "itb3", "ptb4", "itb4", "ptb5", "itb5"};
const char* const kAavUpgrades[] = {"pab1", "iab1", "pab2", "iab2", "pab3",
                                    "iab3", "pab4", "iab4", "pab5", "iab5"};
const char* const kBomberUpgrades[] = {"pbb1", "ibb1", "pbb2", "ibb2", "pbb3",
                                       "ibb3", "pbb4", "ibb4", "pbb5", "ibb5"};
const char* const kInfantryBoosters[] = {"pir1", "iir1"};
const char* const kTankBoosters[] = {"ptr1", "itr1"};
const char* const kAavBoosters[] = {"par1", "iar1"};
const char* const kBomberBoosters[] = {"pbr1", "ibr1"};
const char* const kEnergy[] = {"pen1", "ien1"};
const char* const kKsatDishes[] = {"pks1", "iks1", "pks2", "iks2", "pks3", "iks3"};
const char* const kPad[] = {"wte1"};
const char* const kBlocker[] = {"wgt1"};
// The last stem is there twice, so indices 13 and 14 name the same files but fill separate slots.
// These 15 entries are the longest list; the bank has 16 slots for a kind and checks an index only
// against the row's count, so no list may grow past 16.
const char* const kProps[] = {"wt11", "wb11", "wr11", "wr21", "wr31", "wcu1", "wcu2", "wt12",
                              "wgp1", "wgp2", "wsp1", "wsp2", "wig1", "wse1", "wse1"};

// Takes the array by reference so that its length is deduced; a plain pointer would not compile,
// where a sizeof division would quietly give a wrong count.
template <std::size_t N> constexpr int16_t Count(const char* const (&)[N]) {
    return static_cast<int16_t>(N);
}

// The bank tests the two bits separately, so a row with both gets gun ports and wreck pieces from
// one load.
constexpr uint8_t kPortsAndWreck = kKindTablePorts | kKindTableWreck;

// The values follow the field order of ObjectKindEntry. These rows ask for neither ports nor
// wreck; a simple kind that needs a table is written out in full below, as the bomber is.
#define SIMPLE(kind, stems, byZ)                                                                             \
    { kind, ModelSet::kSimple, Count(stems), false, byZ, false, kKindTableNone, stems }
// Leaves ordering by z off, so a row that wants both that and a table cannot use this macro.
#define SETS(kind, set, stems, tables)                                                                       \
    { kind, set, Count(stems), false, false, false, tables, stems }
// There is no list to count, so the capacity is given by hand: 3 allows indices 0 to 2. For a
// single kind the bank ignores the index asked for and uses slot 0.
#define NONE(kind, capacity, single)                                                                         \
    { kind, ModelSet::kNone, capacity, single, false, false, kKindTableNone, nullptr }

// In the order the bank frees them at mission end.
const ObjectKindEntry kKinds[] = {
    SIMPLE(kKindMissile, kMissile, true),
    SIMPLE(kKindCupidMissile, kMissile, true),
    SIMPLE(kKindHelixMissile, kMissile, true),
    SIMPLE(kKindHiveMissile, kHive, true),
    SIMPLE(kKindMortarShell, kMortar, false),
    SIMPLE(kKindLaserShot, kLaserShot, true),
    SIMPLE(kKindAntimatterDisc, kDisc, true),
    SIMPLE(kKindTomahawkMissile, kMissile, true),
    SIMPLE(kKindAnvilShot, kAnvil, true),
    SIMPLE(kKindMoleTorpedo, kMoleTorpedo, true),
    SIMPLE(kKindBomb, kBomb, false),
    SIMPLE(kKindFlare, kMissile, false),
    SIMPLE(kKindGroundMine, kMine, false),
    NONE(kKindSplineShot, 1, false),
    NONE(kKindFlameShot, 1, false),
    SIMPLE(kKindMineLayerDrone, kDrone, false),
    SIMPLE(kKindMineShot, kMine, false),
    SETS(kKindWraith, ModelSet::kTurret, kWraith, kPortsAndWreck),
    SETS(kKindCitadelTurret, ModelSet::kTurret, kCitadelTurrets, kPortsAndWreck),
    SETS(kKindTurret, ModelSet::kTurret, kTurrets, kPortsAndWreck),
    SETS(kKindLightTurret, ModelSet::kTurret, kLightTurret, kPortsAndWreck),
    SETS(kKindHeavyTurret, ModelSet::kTurret, kHeavyTurret, kPortsAndWreck),
    SETS(kKindSamSite, ModelSet::kTurret, kSamSites, kPortsAndWreck),
    SETS(kKindAITank, ModelSet::kTurret, kTanks, kPortsAndWreck),
    NONE(kKindSoldier, 1, false),
    {kKindBomber, ModelSet::kSimple, Count(kBombers), false, true, false, kKindTableWreck, kBombers},
    {kKindAav, ModelSet::kSimple, Count(kAavs), false, true, true, kPortsAndWreck, kAavs},
    {kKindConvoyTruck, ModelSet::kSimple, Count(kConvoy), false, true, false, kKindTableWreck, kConvoy},
    SIMPLE(kKindUpgradeCarrier, kCarrier, true),
    NONE(kKindPowerUp, 1, true),
    NONE(kKindExplosion, 1, true),
    NONE(kKindTeleportExplosion, 1, true),
    NONE(kKindSmokePuff, 1, true),
    NONE(kKindFire, 1, true),
    NONE(kKindParticleSpray, 1, true),
    SETS(kKindSoldierGenerator, ModelSet::kBuilding, kSoldierGenerator, kKindTableWreck),
    SETS(kKindBomberGenerator, ModelSet::kBuilding, kBomberGenerator, kKindTableWreck),
    SETS(kKindAavGenerator, ModelSet::kBuilding, kAavGenerator, kKindTableWreck),
    SETS(kKindTankGenerator, ModelSet::kBuilding, kTankGenerator, kKindTableWreck),
    SETS(kKindInfantryUpgrade, ModelSet::kBuilding, kInfantryUpgrades, kKindTableWreck),
    SETS(kKindTankUpgrade, ModelSet::kBuilding, kTankUpgrades, kKindTableWreck),
    SETS(kKindAavUpgrade, ModelSet::kBuilding, kAavUpgrades, kKindTableWreck),
    SETS(kKindBomberUpgrade, ModelSet::kBuilding, kBomberUpgrades, kKindTableWreck),
    SETS(kKindInfantryBooster, ModelSet::kBuilding, kInfantryBoosters, kKindTableWreck),
    SETS(kKindTankBooster, ModelSet::kBuilding, kTankBoosters, kKindTableWreck),
    SETS(kKindAavBooster, ModelSet::kBuilding, kAavBoosters, kKindTableWreck),
    SETS(kKindBomberBooster, ModelSet::kBuilding, kBomberBoosters, kKindTableWreck),
    SETS(kKindSceneryBuilding, ModelSet::kBuilding, kScenery, kKindTableWreck),
    SETS(kKindKsatDish, ModelSet::kTurret, kKsatDishes, kKindTableWreck),
    SETS(kKindEnergyBuilding, ModelSet::kPlunger, kEnergy, kKindTableWreck),
    NONE(kKindKsatStrike, 1, false),
    NONE(kKindTeleporter, 1, true),
    {kKindTeleporterPad, ModelSet::kSimple, 1, false, false, false, kKindTableNone, kPad},
    {kKindRisingBlocker, ModelSet::kSimple, 1, false, false, false, kKindTableNone, kBlocker},
    NONE(kKindDebrisChunk, 1, true),
    NONE(kKindWreckPiece, 3, false),
    {kKindSceneryProp, ModelSet::kSimple, Count(kProps), false, true, false, kKindTableWreck, kProps},
};

#undef SIMPLE
#undef SETS
#undef NONE

} // namespace

// The table has no end marker, so a caller needs the count, which is in rows and not bytes; count
// must not be null.
const ObjectKindEntry* ObjectKindTable(int32_t* count) {
    *count = static_cast<int32_t>(sizeof kKinds / sizeof kKinds[0]);
    return kKinds;
}

// A linear search in which the first match wins, so a second row for the same kind would never be
// found here.
const ObjectKindEntry* FindObjectKind(uint8_t kind) {
    for (const ObjectKindEntry& e : kKinds)
        if (e.kind == kind) return &e;
    // Null makes the bank refuse to build the kind from models, though a prototype filed by hand
    // may still use any of its 16 slots.
    return nullptr;
}
