#include <algorithm>
#include <vector>

#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"

namespace {

// Weapon rows whose every word tells where it was read: shot kind, firing kind and word.
class TracedSide : public HumanPlayer {
public:
    using HumanPlayer::HumanPlayer;
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t stat) override {
        return shotKind * 10000 + ownerKind * 100 + stat;
    }
};

class HumanPreparationTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        delete gPlayerTable[0];
        gPlayerTable[0] = new TracedSide(0);
        Side().ResetLevels();
    }
    HumanPlayer& Side() { return Human(0); }
    // Every weapon that may be missing is missing.
    void LackEverything() {
        for (int32_t slot : {16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) Side().SetLevel(slot, -1);
    }
    // The WeaponSpecs the human side itself filled: those after the unit and citadel-turret entries.
    std::vector<std::vector<int32_t>> OwnSpecs(const RecordingServices& record) {
        return {record.m_specs.begin() + kWeaponSpecEntries, record.m_specs.end()};
    }
    static int32_t Row(int32_t shot, int32_t owner, int32_t word) {
        return shot * 10000 + owner * 100 + word;
    }
};

TEST_F(HumanPreparationTest, TheAlwaysOwnedWeaponsAloneWithoutLevels) {
    LackEverything();
    RecordingServices record;
    HumanPlayer& side = Side();
    side.PrepareUnits();
    // After the unit and citadel parts: the Wraith, its gun, the citadel turret's gun, its missile.
    const std::vector<int32_t> tail(record.m_prototypes.end() - 4, record.m_prototypes.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{32, 2, 2, 6}));
    EXPECT_EQ(record.m_models[record.m_models.size() - 2], Row(2, 35, 5));
    std::vector<int32_t> kinds;
    for (const auto& p : OwnSpecs(record)) kinds.push_back(p[0]);
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 6, 0, 2}));
    for (int32_t position = 1; position <= kWraithSpecCount; ++position) {
        const bool always = position == 1 || position == 3 || position == 13 || position == 14;
        EXPECT_EQ(side.m_wraithSpecs[position - 1] != nullptr, always) << position;
    }
    EXPECT_EQ(side.m_mineWeapon, nullptr);
    EXPECT_TRUE(record.m_powerUpModels.empty());
}

TEST_F(HumanPreparationTest, EveryLevelBringsItsWeaponsInTheFixedOrder) {
    HumanPlayer& side = Side();
    for (int32_t slot : {16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) side.SetLevel(slot, 0);
    RecordingServices record;
    side.PrepareUnits();
    std::vector<int32_t> kinds;
    for (const auto& p : OwnSpecs(record)) kinds.push_back(p[0]);
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 6, 0, 0, 3, 12, 7, 8, 20, 19, 21, 22, 13, 9, 17, 9, 15, 2}));
    for (WeaponSpec* spec : side.m_wraithSpecs) EXPECT_NE(spec, nullptr);
    EXPECT_NE(side.m_mineWeapon, nullptr);
    EXPECT_EQ(record.m_powerUpModels, (std::vector<int32_t>{1}));

    const auto own = OwnSpecs(record);
    auto w = [](int32_t shot, int32_t owner, std::initializer_list<int32_t> words) {
        std::vector<int32_t> out;
        for (int32_t i : words) out.push_back(i < 0 ? 0 : Row(shot, owner, i));
        return out;
    };
    // The gatling laser in the standard order: kind, then words 5, 0, 4, 1, 3, 2, 6, 7, 9, 10, 8, 11, then 0.
    std::vector<int32_t> gatling = {2};
    for (int32_t v : w(2, 32, {5, 0, 4, 1, 3, 2, 6, 7, 9, 10, 8, 11})) gatling.push_back(v);
    gatling.push_back(0);
    EXPECT_EQ(own[0], gatling);
    EXPECT_EQ(own[2], (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}))
        << "the constant record";
    // The repair keeps only words 0, 4, 3 and 6 of its row, in their standard places.
    EXPECT_EQ(own[3], (std::vector<int32_t>{0, 0, Row(16, 32, 0), Row(16, 32, 4), 0, Row(16, 32, 3), 0,
                                            Row(16, 32, 6), 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(own[15][0], 9);
    EXPECT_EQ(own[15][1], Row(9, 17, 5)) << "the mine layer's mines come from their own row";
    EXPECT_EQ(own[17][1], Row(2, 35, 5)) << "the citadel turret's gun";

    side.ClearMission();
    for (WeaponSpec* spec : side.m_wraithSpecs) EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(side.m_mineWeapon, nullptr);
}

TEST_F(HumanPreparationTest, TheMineLayerBringsTwoWeaponsAndThreePrototypes) {
    LackEverything();
    Side().SetLevel(27, 0);
    RecordingServices record;
    Side().PrepareUnits();
    const std::vector<int32_t> tail(record.m_prototypes.end() - 3, record.m_prototypes.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{17, 18, 9}));
    const std::vector<int32_t> models(record.m_models.end() - 3, record.m_models.end());
    EXPECT_EQ(models, (std::vector<int32_t>{Row(17, 32, 5), Row(17, 32, 5), Row(9, 17, 5)}));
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
    RecordingServices record;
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
    EXPECT_EQ(record.m_powerUpModels, (std::vector<int32_t>{2, 7, 1}));
}

} // namespace
