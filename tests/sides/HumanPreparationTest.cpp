#include <string>
#include <vector>

#include "sides/BankFixture.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"

namespace {

using bank_fixture::Added;
using bank_fixture::Fields;
using bank_fixture::SpareCounts;
using bank_fixture::Spares;

// The model index the citadel turret's gun names; every other weapon row names the first.
constexpr int32_t kTurretGunModel = 2;

// A weapon row's word that tells where it was read: shot kind, firing kind and word. The model word
// names a model index the bank has.
int32_t Row(int32_t shot, int32_t owner, int32_t word) {
    if (word == kWeaponModel)
        return shot == kKindLaserShot && owner == kKindCitadelTurret ? kTurretGunModel : 0;
    return shot * 10000 + owner * 100 + word;
}

class TracedSide : public HumanPlayer {
public:
    using HumanPlayer::HumanPlayer;
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t stat) override {
        return Row(shotKind, ownerKind, stat);
    }
};

// The record of a Wraith weapon from its row: the shot kind, then words 5, 0, 4, 1, 3, 2, 6, 7, 9,
// 10, 8, 11, then 0.
std::string Standard(int32_t shot, int32_t owner) {
    const int32_t p[14] = {shot,
                           Row(shot, owner, 5),
                           Row(shot, owner, 0),
                           Row(shot, owner, 4),
                           Row(shot, owner, 1),
                           Row(shot, owner, 3),
                           Row(shot, owner, 2),
                           Row(shot, owner, 6),
                           Row(shot, owner, 7),
                           Row(shot, owner, 9),
                           Row(shot, owner, 10),
                           Row(shot, owner, 8),
                           Row(shot, owner, 11),
                           0};
    return Fields(p);
}

// The constant record of position 14.
std::string Constant() {
    const int32_t p[14] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    return Fields(p);
}

// The remote repair keeps only words 0, 4, 3 and 6 of its row (the power-up's), in their standard
// places.
std::string Repair() {
    auto w = [](int32_t word) { return Row(kKindPowerUp, kKindWraith, word); };
    const int32_t p[14] = {0, 0, w(0), w(4), 0, w(3), 0, w(6), 0, 0, 0, 0, 0, 0};
    return Fields(p);
}

class HumanPreparationTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats();
        delete gPlayerTable[0];
        gPlayerTable[0] = new TracedSide(0);
        Side().ResetLevels();
    }
    HumanPlayer& Side() { return Human(0); }
    // Every weapon that may be missing is missing.
    void LackEverything() {
        for (int32_t slot : {16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) Side().SetLevel(slot, -1);
    }
    // Prepares the side over plain prototypes, and gives the spares it made beyond those of the
    // citadel side it builds on.
    SpareCounts PrepareOwnSpares() {
        bank_fixture::FilePlainPrototypes();
        Side().CitadelPlayer::PrepareUnits();
        const SpareCounts citadelSide = Spares();
        Side().ClearMission();
        ObjectBank::FreeAll();
        bank_fixture::FilePlainPrototypes();
        plat::Headless()->m_debugTexts.clear();
        Side().PrepareUnits();
        return Added(citadelSide, Spares());
    }
    // The model files of the power-ups the side loaded: there are none here, so the loader's notes
    // of the missing ones show what it was asked for, in order (each file's first four letters).
    static std::vector<std::string> PowerUpModelsAskedFor() {
        std::vector<std::string> stems;
        for (const std::string& text : plat::Headless()->m_debugTexts) {
            if (text.rfind("No power-up model in", 0) != 0) continue;
            const std::string file = text.substr(0, text.rfind('"'));
            stems.push_back(file.substr(file.find_last_of("\\/\"") + 1, 4));
        }
        return stems;
    }
    std::string SpecAt(int32_t position) {
        const WeaponSpec* spec = Side().m_wraithSpecs[position - 1];
        return spec ? Fields(*spec) : "none";
    }
};

TEST_F(HumanPreparationTest, TheAlwaysOwnedWeaponsAloneWithoutLevels) {
    LackEverything();
    HumanPlayer& side = Side();
    // Beyond the unit and citadel parts: the Wraith, its gun, the citadel turret's gun, its missile.
    const int32_t wraithModel = side.GetStat(kKindWraith, kStatModel, 0);
    EXPECT_EQ(PrepareOwnSpares(), (SpareCounts{{{kKindLaserShot, 0}, 5},
                                               {{kKindLaserShot, kTurretGunModel}, 5},
                                               {{kKindMissile, 0}, 5},
                                               {{kKindWraith, wraithModel}, 1}}));
    EXPECT_EQ(SpecAt(1), Standard(kKindLaserShot, kKindWraith));
    EXPECT_EQ(SpecAt(3), Standard(kKindMissile, kKindWraith));
    EXPECT_EQ(SpecAt(13), Standard(kKindLaserShot, kKindCitadelTurret));
    EXPECT_EQ(SpecAt(14), Constant());
    for (int32_t position = 1; position <= kWraithSpecCount; ++position) {
        const bool always = position == 1 || position == 3 || position == 13 || position == 14;
        EXPECT_EQ(side.m_wraithSpecs[position - 1] != nullptr, always) << position;
    }
    EXPECT_EQ(side.m_mineWeapon, nullptr);
    EXPECT_TRUE(PowerUpModelsAskedFor().empty());
}

TEST_F(HumanPreparationTest, EveryLevelBringsItsWeaponsToTheirPositions) {
    HumanPlayer& side = Side();
    for (int32_t slot : {16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) side.SetLevel(slot, 0);
    PrepareOwnSpares();
    // Position, shot kind and the kind whose row it is read from.
    const int32_t weapons[][3] = {
        {1, kKindLaserShot, kKindWraith},
        {2, kKindAntimatterDisc, kKindWraith},
        {3, kKindMissile, kKindWraith},
        {4, kKindSplineShot, kKindWraith},
        {5, kKindMoleTorpedo, kKindWraith},
        {6, kKindCupidMissile, kKindWraith},
        {7, kKindHelixMissile, kKindWraith},
        {8, kKindHiveMissile, kKindWraith},
        {9, kKindTomahawkMissile, kKindWraith},
        {10, kKindAnvilShot, kKindWraith},
        {11, kKindMortarShell, kKindWraith},
        {12, kKindFlameShot, kKindWraith},
        {13, kKindLaserShot, kKindCitadelTurret},
        {16, kKindMineLayerDrone, kKindWraith},
        // The mine layer's mines come from their own row.
        {17, kKindGroundMine, kKindMineLayerDrone},
    };
    for (const auto& w : weapons) EXPECT_EQ(SpecAt(w[0]), Standard(w[1], w[2])) << w[0];
    EXPECT_EQ(SpecAt(14), Constant());
    EXPECT_EQ(SpecAt(15), Repair());
    ASSERT_NE(side.m_mineWeapon, nullptr);
    EXPECT_EQ(Fields(*side.m_mineWeapon), Standard(kKindGroundMine, kKindWraith));
    // The remote repair brings the health power-up's model (its file is "wpu1").
    EXPECT_EQ(PowerUpModelsAskedFor(), (std::vector<std::string>{"wpu1"}));

    side.ClearMission();
    for (WeaponSpec* spec : side.m_wraithSpecs) EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(side.m_mineWeapon, nullptr);
}

TEST_F(HumanPreparationTest, TheMineLayerBringsTwoWeaponsAndThreePrototypes) {
    LackEverything();
    const SpareCounts without = PrepareOwnSpares();
    Side().ClearMission();
    ObjectBank::FreeAll();
    Side().SetLevel(27, 0);
    EXPECT_EQ(
        Added(without, PrepareOwnSpares()),
        (SpareCounts{{{kKindGroundMine, 0}, 5}, {{kKindMineLayerDrone, 0}, 5}, {{kKindMineShot, 0}, 5}}));
    EXPECT_NE(Side().m_wraithSpecs[15], nullptr);
    EXPECT_NE(Side().m_wraithSpecs[16], nullptr);
    EXPECT_EQ(Side().m_mineWeapon, nullptr) << "the Wraith's own mines need slot 16";
}

TEST_F(HumanPreparationTest, PerMissionStateIsResetWithOneSharedDraw) {
    HumanPlayer& side = Side();
    side.m_quitQueued = side.m_dropped = side.m_adviceCode = 1;
    side.m_groupCount = 4;
    side.m_seenEnemyTanks = 9;
    side.m_overheadMapOpen = 1;
    side.m_powerupInterval[0] = 100;
    side.m_powerupInterval[1] = 300;
    side.m_powerupWeights[2] = {1, 5};
    side.m_powerupWeights[7] = {2, 1};
    bank_fixture::FilePlainPrototypes();
    plat::Headless()->m_debugTexts.clear();
    const int32_t drawsBefore = gRandomIndex;
    side.PrepareUnits();
    EXPECT_EQ(gRandomIndex, drawsBefore + 1);
    EXPECT_GE(side.m_powerupNextTick, 100);
    EXPECT_LT(side.m_powerupNextTick, 300);
    EXPECT_EQ(side.m_quitTick, -1);
    for (int32_t v : {side.m_quitQueued, side.m_dropped, side.m_adviceCode, side.m_groupCount,
                      side.m_seenEnemyTanks, side.m_overheadMapOpen})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(side.m_attackWarnCitadel, -1);
    // The models of the weighted types (2's file is "wpu5", 7's "wpu4"), then the health one's.
    EXPECT_EQ(PowerUpModelsAskedFor(), (std::vector<std::string>{"wpu5", "wpu4", "wpu1"}));
}

} // namespace
