/*
 * Checks the rules of sides that own citadels: prerequisites, counts by object kind, ownership and
 * lookup, mission preparation, and the limits put on stored levels. Most tests work on the
 * Imperium in player slot 4, and the last also on the natives in slot 5. Upgrade counts and owned
 * citadels are set directly on the side and then read back through its queries. The preparation
 * tests need unit stats and bank prototypes in place before PrepareUnits, and count the spares it
 * leaves in the bank.
 */
#include <map>
#include <string>

#include "objects/Upgrade.h"
#include "sides/BankFixture.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "world/ObjectKinds.h"

namespace {

// Owns the citadels made by MakeCitadel along with their items and structures, and frees them
// itself in TearDown.
class CitadelPlayerTest : public SideTest {
protected:
    CitadelPlayer& Imperium() { return *static_cast<CitadelPlayer*>(gPlayerTable[4]); }
    // A citadel with a structure of the side in each given slot.
    Citadel* MakeCitadel(int32_t side, std::initializer_list<int32_t> slotKinds) {
        // Sets the owner on the citadel only; the side does not know of it until the test calls
        // AddOwnedCitadel.
        auto* citadel = new Citadel();
        citadel->m_index = static_cast<int32_t>(m_citadels.size());
        citadel->m_owner = gPlayerTable[side];
        int32_t slot = 0;
        for (int32_t kind : slotKinds) {
            auto* item = new Upgrade();
            item->m_citadel = citadel;
            item->m_structure = new Piece(static_cast<uint8_t>(kind), kFlagHardPoint);
            // The id comes from the owning side, so the structure can be looked up through that
            // side like its units.
            item->m_structure->m_id = gPlayerTable[side]->NewObjectId();
            citadel->m_slots[slot++] = item;
        }
        m_citadels.push_back(citadel);
        return citadel;
    }
    // Structures and items go before the citadel whose slots point to them; slots that were never
    // filled are null and skipped.
    void TearDown() override {
        for (Citadel* c : m_citadels) {
            for (Upgrade* item : c->m_slots) {
                if (!item) continue;
                delete item->m_structure;
                delete item;
            }
            delete c;
        }
        SideTest::TearDown();
    }
    std::vector<Citadel*> m_citadels;
};

TEST_F(CitadelPlayerTest, PrerequisitesNeedTwoOfTheirBuilding) {
    CitadelPlayer& side = Imperium();
    // The first energy building is not enough; the same query turns from 0 to 1 with the second.
    side.AddUpgradeCount(kUpgradeEnergyBuilding);
    EXPECT_EQ(side.HasPrerequisite(kUpgradeKsatDish), 0);
    EXPECT_STREQ(side.PrerequisiteText(kUpgradeKsatDish), "2 Enrg bldg");
    side.AddUpgradeCount(kUpgradeEnergyBuilding);
    EXPECT_EQ(side.HasPrerequisite(kUpgradeKsatDish), 1);
    // Only energy buildings are installed, so types 6 to 9 still lack theirs. Types 11 and -1 lie
    // outside the known ones and answer 0 with a filler text.
    struct Case {
        int32_t type, has;
        const char* text;
    } cases[] = {{0, 1, "No prereqs"}, {4, 1, "No prereqs"},   {10, 1, "No prereqs"},
                 {6, 0, "2 inf bldg"}, {7, 0, "2 tank bldg"},  {8, 0, "2 aav bldg"},
                 {9, 0, "2 bmb bldg"}, {11, 0, "AAAHHAHAHAH"}, {-1, 0, "AAAHHAHAHAH"}};
    for (const Case& c : cases) {
        EXPECT_EQ(side.HasPrerequisite(c.type), c.has) << c.type;
        EXPECT_STREQ(side.PrerequisiteText(c.type), c.text) << c.type;
    }
    side.AddUpgradeCount(11); // no such type: nothing written past the counts
    side.RemoveUpgradeCount(-1);
}

TEST_F(CitadelPlayerTest, BoostersAndInstalledUpgradesAnswerByKind) {
    CitadelPlayer& side = Imperium();
    // Each type gets a different count, so an answer shows which type was read: 7 boosters for
    // kind 64 can only come from type 6.
    for (int32_t type = 0; type < kUpgradeTypeCount; ++type)
        for (int32_t n = 0; n <= type; ++n) side.AddUpgradeCount(type); // type t installed t + 1 times
    // Kind 33 is counted from the side's units, not from its upgrades, so it needs a real tank to
    // answer 1.
    Add(4, kKindAITank, kFlagMoves | kFlagUnit);
    // A kind answers through one column or the other, apart from 33, which has both a booster
    // count and a unit. Kinds 41 and 119 have neither and give 0.
    struct Case {
        int32_t kind, boosters, count;
    } cases[] = {{64, 7, 0},  {33, 8, 1},  {39, 9, 0},   {38, 10, 0},  {41, 0, 0},  {35, 0, 1}, {128, 0, 2},
                 {131, 0, 5}, {132, 0, 7}, {135, 0, 10}, {136, 0, 11}, {137, 0, 6}, {119, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(side.GetBoosterCount(c.kind), c.boosters) << c.kind;
        EXPECT_EQ(side.CountObjects(c.kind), c.count) << c.kind;
    }
}

TEST_F(CitadelPlayerTest, OneCitadelIsForceEnoughAndItsItemsAreFoundFirst) {
    CitadelPlayer& side = Imperium();
    EXPECT_EQ(side.HasForcesLeft(), 0);
    Citadel* citadel = MakeCitadel(4, {35, 128});
    side.AddOwnedCitadel(citadel);
    side.AddOwnedCitadel(citadel); // owned once
    EXPECT_EQ(side.OwnedCitadels().size(), 1u);
    // No unit has been added yet, so the citadel alone keeps the side in play.
    EXPECT_EQ(side.HasForcesLeft(), 1);
    BasicObject* building = citadel->m_slots[1]->m_structure;
    Piece* unit = Add(4, kKindAITank, kFlagMoves | kFlagUnit);
    EXPECT_EQ(side.FindObject(building->m_id), building);
    EXPECT_EQ(side.FindObject(unit->m_id), unit);
    // The side is made active before the lookup across all sides is tried.
    gPlayerTable[4]->SetActive();
    EXPECT_EQ(FindObjectById(building->m_id), building);
    side.RemoveOwnedCitadel(citadel);
    // The structure still exists until TearDown; it is no longer found because its citadel left
    // the side.
    EXPECT_EQ(side.FindObject(building->m_id), nullptr);
}

// An Imperium at level 0 in everything but the dish, which it lacks: -1 means the kind cannot be
// built.
class NoKsatImperium : public ImperiumPlayer {
public:
    using ImperiumPlayer::ImperiumPlayer;
    int32_t GetLevel(int32_t kind) override { return kind == kKindKsatDish ? -1 : 0; }
};

TEST_F(CitadelPlayerTest, PreparationSkipsKindsTheSideCannotBuildAndClearsTheCounts) {
    InitUnitStats(); // the models the side names
    // The replacement takes the same player slot, so Imperium() and the fixture reach it like the
    // original.
    delete gPlayerTable[4];
    gPlayerTable[4] = new NoKsatImperium(4);
    CitadelPlayer& side = Imperium();
    // Set before PrepareUnits so that the 0 checked at the end shows that preparation cleared it.
    side.AddUpgradeCount(kUpgradeTankBooster);
    bank_fixture::FilePlainPrototypes();
    side.PrepareUnits();
    // Each kind the side builds comes with two spares; the dish and its strike, which it cannot
    // build, with none.
    std::map<int32_t, int32_t> spares;
    // The bank lists spares by kind and model; they are summed over the models to give one figure
    // per kind.
    for (const auto& [made, count] : bank_fixture::Spares()) spares[made.first] += count;
    // Uses count because indexing the map would add the missing kind with a 0.
    EXPECT_EQ(spares.count(kKindKsatDish), 0u);
    EXPECT_EQ(spares.count(kKindKsatStrike), 0u);
    for (int32_t kind = kKindInfantryUpgrade; kind <= kKindEnergyBuilding; ++kind)
        EXPECT_EQ(spares[kind], 2) << kind;
    EXPECT_EQ(side.m_upgradeCounts[kUpgradeTankBooster], 0);
    // Every WeaponSpec entry is taken, the citadel turret's among them, and all go back at the end.
    for (WeaponSpec* spec : side.m_weaponSpecs) EXPECT_NE(spec, nullptr);
    side.ClearMission();
    for (WeaponSpec* spec : side.m_weaponSpecs) EXPECT_EQ(spec, nullptr);
    EXPECT_TRUE(side.OwnedCitadels().empty());
}

// A level of -1 takes a group of units from the Imperium: neither their building nor their booster
// is prepared or priced.
TEST_F(CitadelPlayerTest, TheImperiumMayLackAGroupOfUnits) {
    InitUnitStats();
    auto& imperium = *static_cast<ImperiumPlayer*>(gPlayerTable[4]);
    // Ties a level entry to the building and booster that depend on it, both as object kinds for
    // the bank and as upgrade types for the prices.
    struct Case {
        int32_t entry, building, booster, buildingType, boosterType;
    } cases[] = {
        {0, kKindInfantryUpgrade, kKindInfantryBooster, kUpgradeInfantryBuilding, kUpgradeInfantryBooster},
        {1, kKindTankUpgrade, kKindTankBooster, kUpgradeTankBuilding, kUpgradeTankBooster},
        {2, kKindAavUpgrade, kKindAavBooster, kUpgradeAavBuilding, kUpgradeAavBooster},
        {5, kKindBomberUpgrade, kKindBomberBooster, kUpgradeBomberBuilding, kUpgradeBomberBooster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry);
        // Puts back the group removed by the previous row, so just one is missing at a time.
        imperium.ResetLevels();
        imperium.SetLevel(c.entry, -1);
        EXPECT_EQ(imperium.m_levels[c.entry], -1);
        EXPECT_EQ(imperium.GetLevel(c.building), -1);
        EXPECT_EQ(imperium.GetUpgradePrice(c.buildingType), 0);
        EXPECT_EQ(imperium.GetUpgradePrice(c.boosterType), 0);
        // Empties the bank first; spares left from the previous row would be added to this row's
        // counts.
        ObjectBank::FreeAll();
        bank_fixture::FilePlainPrototypes();
        imperium.PrepareUnits();
        std::map<int32_t, int32_t> spares;
        for (const auto& [made, count] : bank_fixture::Spares()) spares[made.first] += count;
        for (int32_t kind = kKindInfantryUpgrade; kind <= kKindBomberBooster; ++kind)
            EXPECT_EQ(spares[kind], kind == c.building || kind == c.booster ? 0 : 2) << kind;
        imperium.ClearMission();
    }
}

TEST_F(CitadelPlayerTest, ComputerLevelsFromOutsideArePulledIntoTheirTables) {
    auto& natives = *static_cast<NativePlayer*>(gPlayerTable[5]);
    auto& imperium = *static_cast<ImperiumPlayer*>(gPlayerTable[4]);
    // stored is the value passed to SetLevel; native and imperium are what each side must keep.
    // With six native tank levels, 0 to 5, a stored 99 becomes 5.
    struct Case {
        int32_t entry, stored, native, imperium;
    } cases[] = {
        {1, 99, 5, 4},   // tanks: six native levels, five of the Imperium's
        {1, -7, 0, -1},  // below -1: the natives have tanks, the Imperium may lack them
        {9, 2, 0, 2},    // turrets: the natives have one level
        {16, -1, 0, -1}, // the Imperium's mines may be missing; entry 16 is past the natives' block
        {16, 2147483647, 0, 2},
        {7, 3, 3, 3}, // convoys
        {4, 3, 0, 0}, // read by nothing
        {13, -2147483647 - 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Both sides start from fresh levels, so a row cannot pass on a value kept from the one
        // before.
        natives.ResetLevels();
        imperium.ResetLevels();
        natives.SetLevel(c.entry, c.stored);
        imperium.SetLevel(c.entry, c.stored);
        // The natives' array is shorter, and entry 16 would be read past its end.
        if (c.entry < kNativeLevelCount) {
            EXPECT_EQ(natives.m_levels[c.entry], c.native) << c.entry;
        }
        EXPECT_EQ(imperium.m_levels[c.entry], c.imperium) << c.entry;
    }
    natives.SetLevel(13, 1); // no such entry: ignored
    // A negative entry must be ignored as well, since it would index before the array.
    imperium.SetLevel(-1, 1);
}

} // namespace
