// Citadels in saved games: buildings coming down under their carriers resume as if never saved, and
// what a damaged or hostile file says of citadels, upgrade types and carriers is refused or read as
// none.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "CitadelScene.h"
#include "frame/SaveStream.h"
#include "mission/LevelSettings.h"
#include "mission/SavedGame.h"
#include "sides/HumanPlayer.h"
#include "world/RandomTable.h"
#include "world/WorldTestBase.h"

namespace {

namespace scene = citadel_scene;

class CitadelSaveTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Build();
    }
    void TearDown() override {
        scene::FreeCitadels();
        for (int32_t& s : gMissionSwitches) s = 0;
        WorldTest::TearDown();
    }
    // The sides a saved game carries: the local one and the Imperium.
    void Build() {
        gMissionSwitches[kSwitchImperium] = 1;
        scene::FilePrototypes();
        scene::MakeCitadels(50000.0f, 50000.0f);
    }
    static CitadelPlayer& Side(int32_t s) { return *static_cast<CitadelPlayer*>(gPlayerTable[s]); }
    static Citadel& At(int32_t c) { return *scene::gTable[c]; }

    std::FILE* Write() {
        std::FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(WriteGameState(file, "sahara"), 1);
        std::rewind(file);
        return file;
    }
    // Over fresh sides and a fresh, neutral citadel table, as a mission start restores a save.
    int32_t Restore(std::FILE* file) {
        scene::FreeCitadels();
        scenario::StopWorld();
        scenario::StartWorld();
        Build();
        char name[kSavedLevelNameBytes];
        const int32_t read = ReadSavedLevelName(file, name, kSavedLevelNameBytes) &&
                             ReadSavedLevelSettings(file) && ReadGameState(file) && ReadSavedTick(file);
        std::fclose(file);
        return read;
    }
    // Every carrier names only an upgrade that waits for it under that carrier.
    static void ExpectCarriersPaired() {
        for (Player* side : gPlayerTable)
            for (BasicObject* o = side->m_otherMovers.m_sideNext; o; o = o->m_sideNext) {
                auto* carrier = dynamic_cast<UpgradeCarrier*>(o);
                if (carrier && carrier->m_upgrade) {
                    EXPECT_EQ(carrier->m_upgrade->Carrier(), carrier);
                }
            }
    }
};

struct Landing {
    std::vector<int32_t> sums; // both sides' checksums and the citadels' sums, tick by tick
    int32_t landed[2] = {-1, -1};
};

Landing RunToLanding() {
    Landing out;
    Upgrade* arriving[2] = {scene::gTable[0]->m_slots[2], scene::gTable[2]->m_slots[1]};
    for (int32_t n = 0; n < 400; ++n) {
        scene::Tick();
        for (int32_t s : {0, 4}) out.sums.push_back(gPlayerTable[s]->Checksum());
        for (Citadel* citadel : scene::gTable) out.sums.push_back(citadel->SumUpgrades());
        for (int32_t i = 0; i < 2; ++i)
            if (out.landed[i] < 0 && arriving[i]->m_state == Upgrade::kInstalled)
                out.landed[i] = gCurrentTick;
    }
    return out;
}

TEST_F(CitadelSaveTest, BuildingsSavedWhileComingDownLandAsIfNeverSaved) {
    ASSERT_EQ(scene::Furnish(Side(0), Side(4)), 1);
    for (int32_t n = 0; n < 60; ++n) scene::Tick();
    std::FILE* file = Write();
    const int32_t tableAt = gRandomIndex;
    const uint32_t seed = gRandomSeed;
    const Landing unsaved = RunToLanding();
    ASSERT_GT(unsaved.landed[0], 0);
    ASSERT_GT(unsaved.landed[1], 0);

    ASSERT_EQ(Restore(file), 1);
    // The shared table's position is not in a saved game: put back as it stood, the buildings' fall
    // runs on from what the records hold as if the game had never been saved.
    gRandomIndex = tableAt;
    gRandomSeed = seed;
    EXPECT_EQ(At(0).m_owner, &Side(0));
    EXPECT_EQ(At(1).m_owner, nullptr);
    EXPECT_EQ(At(2).m_owner, &Side(4));
    ASSERT_NE(At(0).m_slots[2], nullptr);
    EXPECT_NE(At(0).m_slots[2]->Carrier(), nullptr) << "the tank building hangs under its carrier again";
    EXPECT_NE(At(2).m_slots[1]->Carrier(), nullptr);
    ExpectCarriersPaired();
    const Landing restored = RunToLanding();
    EXPECT_EQ(restored.landed[0], unsaved.landed[0]);
    EXPECT_EQ(restored.landed[1], unsaved.landed[1]);
    EXPECT_EQ(restored.sums, unsaved.sums);
}

// The side's citadels run newest capture first: the first tower jumped to is the newest's, the next
// tower goes on to the older ones and round, and a save gives the list back in the same order.
TEST_F(CitadelSaveTest, OwnedCitadelsRunNewestCaptureFirst) {
    auto& side = static_cast<HumanPlayer&>(Side(0));
    const int32_t phase = gGamePhase;
    gGamePhase = 0; // as a level sets them up: the towers stand at once
    for (int32_t c : {1, 0, 2}) ASSERT_EQ(At(c).Capture(&side, 1), kCaptureDone);
    gGamePhase = phase;
    auto owned = [] {
        std::vector<int32_t> numbers;
        for (const Citadel* c : Side(0).OwnedCitadels()) numbers.push_back(c->m_index);
        return numbers;
    };
    EXPECT_EQ(owned(), (std::vector<int32_t>{2, 0, 1}));

    Thing wraith(kKindWraith, 0, 0.0f, 0.0f);
    wraith.m_hitPoints = 100;
    side.m_wraith = side.m_vehicle = &wraith;
    side.JumpToFirstTower();
    for (int32_t c : {2, 0, 1, 2}) {
        EXPECT_EQ(side.m_vehicle, At(c).m_slots[0]->m_structure) << "citadel " << c;
        side.NextTower();
    }
    side.m_wraith = side.m_vehicle = side.m_viewed = nullptr;

    ASSERT_EQ(Restore(Write()), 1);
    EXPECT_EQ(owned(), (std::vector<int32_t>{2, 0, 1}));
}

// A carrier's saved reference that names no citadel, no slot, an empty slot or a building that does
// not wait for it reads as none: the carrier leaves, the building it should have held falls from
// where it hangs, and nothing keeps a record that is later freed.
TEST_F(CitadelSaveTest, ACarrierNamingNoWaitingBuildingReadsAsNone) {
    struct Case {
        int32_t citadel, slot;
    };
    for (const Case c : {Case{7, 1}, Case{0, 9}, Case{1, 1}, Case{0, 1}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "citadel " << c.citadel << " slot " << c.slot);
        ASSERT_EQ(scene::Furnish(Side(0), Side(4)), 1);
        for (int32_t n = 0; n < 30; ++n) scene::Tick();
        auto* carrier = dynamic_cast<UpgradeCarrier*>(At(0).m_slots[2]->Carrier());
        ASSERT_NE(carrier, nullptr);
        const int32_t carrierId = carrier->m_id;
        Citadel far;
        far.m_index = c.citadel;
        Upgrade named;
        named.m_citadel = c.citadel < scene::kCitadels ? &At(c.citadel) : &far;
        named.m_slot = static_cast<int16_t>(c.slot);
        Upgrade* held = carrier->m_upgrade;
        carrier->m_upgrade = &named;
        std::FILE* file = Write();
        carrier->m_upgrade = held;

        ASSERT_EQ(Restore(file), 1);
        Upgrade* hanging = At(0).m_slots[2];
        ASSERT_NE(hanging, nullptr);
        EXPECT_EQ(hanging->Carrier(), nullptr);
        ExpectCarriersPaired();
        BasicObject* found = FindObjectById(carrierId);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(static_cast<UpgradeCarrier*>(found)->m_upgrade, nullptr);
        // Selling what the reference named frees its record; the carrier runs on without it.
        At(0).SellUpgrade(1);
        for (int32_t n = 0; n < 300; ++n) scene::Tick();
        EXPECT_EQ(hanging->m_state, Upgrade::kInstalled) << "the building fell onto its slot";
        ExpectCarriersPaired();
        scene::FreeCitadels();
        scene::MakeCitadels(50000.0f, 50000.0f);
    }
}

// A citadel's own record: an upgrade type outside 0 to 10, a building on a hard point the citadel
// lacks, or a citadel another side already holds is refused before anything changes hands.
TEST_F(CitadelSaveTest, ACitadelRecordNamingNoBuildingOrAnotherSidesCitadelIsRefused) {
    ASSERT_EQ(At(0).Capture(&Side(4), 1), kCaptureDone);
    struct Case {
        int32_t citadel;
        int16_t types[3];
    };
    const Case cases[] = {
        {1, {11, 0, 0}}, {1, {0, -1, 0}}, {1, {0, 0, 32767}}, {0, {0, 0, 0}}, {0, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "citadel " << c.citadel << " types " << c.types[0] << " "
                                        << c.types[1] << " " << c.types[2]);
        std::FILE* file = std::tmpfile();
        SaveStream out;
        out.m_file = file;
        out.WriteInt(1).WriteShortArray(c.types, 3);
        std::rewind(file);
        SaveStream in;
        in.m_file = file;
        Citadel& citadel = At(c.citadel);
        Player* owner = citadel.m_owner;
        EXPECT_EQ(citadel.Load(in, &Side(0)), 0);
        std::fclose(file);
        EXPECT_EQ(citadel.m_owner, owner) << "nothing changed hands";
        EXPECT_EQ(citadel.m_installed, owner ? 1 : 0);
    }
}

} // namespace

// A standing building's record keeps it its citadel owner's: one saved under another side's id is
// refused, and the building taken for it still goes back when the citadels are freed.
TEST_F(CitadelSaveTest, ABuildingSavedUnderAnotherSidesIdIsRefused) {
    ASSERT_EQ(scene::Furnish(Side(0), Side(4)), 1);
    BasicObject* building = At(0).m_slots[1]->m_structure;
    ASSERT_NE(building, nullptr);
    const int32_t own = building->m_id;
    building->m_id = (own & ~kIdSideMask) | 4;
    std::FILE* file = Write();
    building->m_id = own;
    EXPECT_EQ(Restore(file), 0);
}
