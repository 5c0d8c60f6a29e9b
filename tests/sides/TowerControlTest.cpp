// Citadel towers, the overhead map and revival, driven through the side's own
// operations with the citadels, the towers' power state and the local screen
// recorded by the services.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "render/WorldSize.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "sides/StartPoints.h"
#include "sides/WraithPort.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/LocalPlayerScreen.h"
#include "tank/OtherCameras.h"
#include "tank/VehicleCameras.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/TurretControl.h"

namespace {

// A tower that counts the control clearings the side asks of it.
class Tower : public Piece, public TurretControl {
public:
    Tower() : Piece(35, kFlagHardPoint) {}
    // The tests expect one latched clearing when the side enters a tower and one held clearing
    // when it leaves, so the two are counted apart.
    void ClearLatched() override { ++m_latchedClears; }
    void ClearHeld() override { ++m_heldClears; }
    void ControlStep(int32_t) override {}
    void IssueStateCommand() override {}
    void ExecuteCommand(CommandNode*) override {}
    int32_t GetOwnerId() override { return m_id; }
    int32_t m_latchedClears = 0, m_heldClears = 0;
};

// Records what the side asks for and answers with fixed places that cannot be confused: 11 for the
// safe place, 1000 plus the slot for the start. The coordinates of a recorded respawn therefore
// tell which source the side chose.
class TowerServices : public RecordingServices {
public:
    void LastSafePosition(HumanPlayer&, float* point) override { point[0] = point[1] = point[2] = 11.0f; }
    void ClearWraithControls(HumanPlayer&) override { ++m_wraithClears; }
    void RespawnWraith(HumanPlayer&, const float* point, int16_t heading) override {
        // Keeps x, z and heading in that order; the height is left out, so the tests do not check
        // it.
        m_respawns.push_back({point[0], point[2], static_cast<float>(heading)});
    }
    void StartPoint(int32_t slot, float* point, int16_t* heading) override {
        // The slot is readable from x: slot 2 gives 1002.
        point[0] = 1000.0f + static_cast<float>(slot);
        point[1] = 0.0f;
        point[2] = 2000.0f;
        *heading = 512;
    }
    void LocalEffect(int32_t effect, BasicObject*) override { m_effects.push_back(effect); }
    void LocalText(const char* text) override { m_texts.push_back(text); }
    // The target camera is the game's own.
    void FollowWithTargetCamera(BasicObject* object) override {
        // Forwarded instead of recorded, so a test sees the result on the camera that gTargetView
        // points at.
        LocalPlayerScreen().FollowWithTargetCamera(object);
    }

    int32_t m_wraithClears = 0;
    std::vector<std::vector<float>> m_respawns;
    std::vector<int32_t> m_effects;
    std::vector<std::string> m_texts;
};

// Gives side 0 a Wraith that it both drives and views, and a mission of four citadels with a tower
// each. No citadel is owned until a test calls Own, and all four share one centre until a test
// moves them.
class TowerControlTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        for (int32_t i = 0; i < 4; ++i) {
            m_citadel[i].m_index = i;
            // A claimed square: the citadel's centre is where revival puts the Wraith.
            m_citadel[i].m_claim[0] = 0.0f;
            m_citadel[i].m_centre[0] = m_citadel[i].m_centre[2] = 0.0f;
            m_citadel[i].m_centre[1] = 7.0f;
            // The item joins tower i to citadel i. The fixture keeps ownership; the citadel's slot
            // later receives a plain pointer.
            m_item[i] = std::make_unique<CitadelTurretUpgrade>(&m_citadel[i], &m_tower[i]);
            m_tower[i].m_id = Human(0).NewObjectId();
            m_table[i] = &m_citadel[i];
        }
        SetMissionCitadels(m_table, 4);
        m_wraith.m_id = Human(0).NewObjectId();
        HumanPlayer& side = Human(0);
        side.m_wraith = side.m_vehicle = side.m_viewed = &m_wraith;
    }
    void TearDown() override {
        HumanPlayer& side = Human(0);
        // Runs over all four citadels, including those the test never gave to the side, so
        // removing one that is not owned must do no harm.
        for (Citadel& c : m_citadel) side.RemoveOwnedCitadel(&c);
        side.m_wraith = side.m_vehicle = side.m_viewed = nullptr;
        // The mission table is a member of this fixture, so the global reference to it has to go
        // before the fixture does.
        SetMissionCitadels(nullptr, 0);
        SideTest::TearDown();
    }
    // The side owns citadels in this order (newest first), each with its tower in
    // slot 0: the last is taken first.
    void Own(std::initializer_list<int32_t> numbers) {
        // New citadels go to the front of the list, so the numbers are added backwards: Own({2,
        // 1}) adds 1, then 2, and the list reads 2, 1.
        for (auto n = std::rbegin(numbers); n != std::rend(numbers); ++n) {
            m_citadel[*n].m_slots[0] = m_item[*n].get();
            Human(0).AddOwnedCitadel(&m_citadel[*n]);
        }
    }
    // Only these towers are still coming down (not online); the others stand.
    void Offline(std::initializer_list<int32_t> numbers) {
        // All towers are set standing first, so a call replaces the effect of the one before, and
        // Offline({}) brings all of them online.
        for (auto& item : m_item) item->m_state = Upgrade::kInstalled;
        for (int32_t n : numbers) m_item[n]->m_state = Upgrade::kArriving;
    }
    TowerServices m_services;
    Citadel m_citadel[4];
    Citadel* m_table[4] = {};
    std::unique_ptr<CitadelTurretUpgrade> m_item[4];
    Tower m_tower[4];
    Piece m_wraith{kKindWraith, kFlagMoves | kFlagUnit};
};

TEST_F(TowerControlTest, FirstTowerTakesTheNewestOnlineTowerAndNamesItsSquare) {
    HumanPlayer& side = Human(0);
    side.JumpToFirstTower();
    EXPECT_EQ(m_services.m_texts, std::vector<std::string>{"YOU OWN NO CITADEL TOWERS"});
    Own({2, 1});
    Offline({2, 1});
    side.JumpToFirstTower();
    EXPECT_EQ(m_services.m_texts.back(), "NO CITADELS ONLINE");
    EXPECT_EQ(side.m_vehicle, &m_wraith);

    // The list is 2, 1 and the newer tower is still arriving, so the search has to pass it and
    // take tower 1.
    Offline({2});
    m_tower[1].m_position[0] = 0.0f;
    // One unit short of the world's size keeps the point inside the last square. This corner reads
    // J 9, and the opposite corner, tested below, reads A 0.
    m_tower[1].m_position[2] = kWorldSize - 1.0f;
    side.JumpToFirstTower();
    EXPECT_EQ(side.m_vehicle, &m_tower[1]);
    EXPECT_EQ(side.m_viewed, &m_tower[1]);
    EXPECT_EQ(m_tower[1].m_latchedClears, 1);
    EXPECT_EQ(m_services.m_texts.back(), "CITADEL TOWER LOCATION: J 9");
    // The whole record is compared, so it also shows that the two refused jumps above caused no
    // effects and that the order of these five is fixed.
    EXPECT_EQ(m_services.m_effects,
              (std::vector<int32_t>{kEffectTowerLayout, kEffectStopTank, kEffectTowerCamera,
                                    kEffectSplineSound, kEffectTowerMode}));

    side.ReturnToWraith();
    EXPECT_EQ(side.m_vehicle, &m_wraith);
    EXPECT_EQ(m_tower[1].m_heldClears, 1);
    EXPECT_EQ(m_services.m_texts.back(), "RETURNED TO WRAITH");
    m_tower[1].m_position[0] = kWorldSize - 1.0f;
    m_tower[1].m_position[2] = 0.0f;
    side.JumpToFirstTower();
    EXPECT_EQ(m_services.m_texts.back(), "CITADEL TOWER LOCATION: A 0");
}

TEST_F(TowerControlTest, OnlyTheLocalSideSeesAndHears) {
    // Side 0 still acts below, but it is no longer the side at this machine's screen.
    gLocalPlayer = gPlayerTable[1];
    Own({0});
    Human(0).JumpToFirstTower();
    EXPECT_EQ(Human(0).m_vehicle, &m_tower[0]) << "the world changes on every machine";
    Human(0).ReturnToWraith();
    EXPECT_TRUE(m_services.m_effects.empty());
    EXPECT_TRUE(m_services.m_texts.empty());
}

TEST_F(TowerControlTest, NextTowerGoesRoundTheListOnce) {
    HumanPlayer& side = Human(0);
    Own({0, 1, 2, 3});
    Offline({3, 0});
    side.ControlTower(&m_tower[2]);
    side.NextTower();
    EXPECT_EQ(side.m_vehicle, &m_tower[1]) << "past the offline 3 and 0, round to 1";
    EXPECT_EQ(m_services.m_texts.back(), "CITADEL TOWER: 1");
    EXPECT_EQ(m_tower[2].m_heldClears, 1);

    // The search comes back to where it began. Staying in the same tower is not announced, so the
    // number of texts must not grow.
    Offline({0, 2, 3});
    const size_t texts = m_services.m_texts.size();
    side.NextTower();
    EXPECT_EQ(side.m_vehicle, &m_tower[1]) << "the only online tower is the current one";
    EXPECT_EQ(m_services.m_texts.size(), texts);

    side.RemoveOwnedCitadel(&m_citadel[1]);
    // With all the towers standing, the lack of a move can come only from the current tower's
    // citadel having left the list.
    Offline({});
    side.NextTower();
    EXPECT_EQ(side.m_vehicle, &m_tower[1]) << "the current tower's citadel was lost: nothing";
}

TEST_F(TowerControlTest, OverheadMapRemembersTheTowerItLeft) {
    HumanPlayer& side = Human(0);
    Own({0, 3});
    side.ControlTower(&m_tower[3]);
    // Opening the map from a tower puts the side back in its Wraith, clears the Wraith's controls
    // and stores the citadel's number for the way back.
    side.OpenOverheadMap();
    EXPECT_EQ(side.m_overheadMapOpen, 1);
    EXPECT_EQ(side.m_rememberedCitadel, 3);
    EXPECT_EQ(side.m_vehicle, &m_wraith);
    EXPECT_EQ(m_services.m_wraithClears, 1);
    // Citadel 0 is owned and online too, so landing in tower 3 shows that choice 3 follows the
    // remembered citadel and ignores the number passed with it.
    side.OverheadMapChoice(3, 0);
    EXPECT_EQ(side.m_vehicle, &m_tower[3]) << "leaving the map: back in the same tower";
    EXPECT_EQ(side.m_overheadMapOpen, 0);
    EXPECT_EQ(m_services.m_effects.back(), kEffectTowerLayout);

    side.ReturnToWraith();
    side.OpenOverheadMap();
    // Opened from the Wraith there is no tower to go back to, and -1 marks that.
    EXPECT_EQ(side.m_rememberedCitadel, -1);
    side.OverheadMapChoice(3, 0);
    EXPECT_EQ(side.m_vehicle, &m_wraith);
    EXPECT_EQ(m_services.m_effects.back(), kEffectDrivingLayout);

    // A citadel still powering up, one not owned and a number from nowhere all
    // lead to the Wraith.
    Offline({0});
    for (uint8_t number : {uint8_t{0}, uint8_t{1}, uint8_t{200}}) {
        // The map is opened again on each pass because a choice closes it.
        side.OpenOverheadMap();
        side.OverheadMapChoice(2, number);
        EXPECT_EQ(side.m_vehicle, &m_wraith) << int{number};
        EXPECT_EQ(side.m_viewed, &m_wraith);
    }
    side.OpenOverheadMap();
    // The same choice with an owned, standing citadel does enter the tower, so the refusals above
    // come from the numbers and not from the choice.
    side.OverheadMapChoice(2, 3);
    EXPECT_EQ(side.m_vehicle, &m_tower[3]);
}

TEST_F(TowerControlTest, ViewingACitadelOnlyFromTheMap) {
    HumanPlayer& side = Human(0);
    Own({1});
    Offline({1});
    gCurrentTick = 50;
    side.ViewCitadel(1);
    EXPECT_EQ(side.m_viewed, &m_wraith) << "map closed";
    side.OpenOverheadMap();
    side.ViewCitadel(1);
    EXPECT_EQ(side.m_viewed, &m_tower[1]) << "online or not";
    // Viewing moves the view alone; the side goes on driving the Wraith.
    EXPECT_EQ(side.m_vehicle, &m_wraith);
    EXPECT_EQ(side.m_viewTick, 50);
    gCurrentTick = 60;
    // As a signed 16-bit number 0xffff is -1, which turns the view back to the Wraith and stamps
    // the view tick again.
    side.ViewCitadel(static_cast<int16_t>(0xffff));
    EXPECT_EQ(side.m_viewed, &m_wraith);
    EXPECT_EQ(side.m_viewTick, 60);
    side.ViewCitadel(2);
    EXPECT_EQ(side.m_viewed, &m_wraith) << "not owned";
    // A negative number other than -1 must not be used as an index into the citadels.
    side.ViewCitadel(-300);
    EXPECT_EQ(side.m_viewed, &m_wraith);
}

TEST_F(TowerControlTest, RevivalChoosesItsPlaceAndSpendsALife) {
    HumanPlayer& side = Human(0);
    side.m_colourIndex = 2;
    // Five lives cover exactly the five respawns below. The refused call on a living Wraith must
    // cost nothing, or the last respawn would fail.
    side.m_lives = 5;
    side.ReviveWraith(kCommandReviveAtStart, 0);
    EXPECT_TRUE(m_services.m_respawns.empty()) << "the Wraith is alive";
    // The recording service does not heal the Wraith, so it stays destroyed and can be revived
    // again and again without being reset.
    m_wraith.m_hitPoints = 0;
    m_wraith.m_position[0] = 100.0f;
    m_wraith.m_position[2] = 100.0f;
    // With no citadel owned this falls back to the start point, whose own heading 512 replaces the
    // 77 passed in.
    side.ReviveWraith(kCommandReviveAtNearestCitadel, 77);
    ASSERT_EQ(m_services.m_respawns.size(), 1u);
    EXPECT_EQ(m_services.m_respawns[0], (std::vector<float>{1002.0f, 2000.0f, 512.0f}))
        << "no citadel: the start";

    Own({2, 0, 1});
    // The Wraith is at (100, 100). Citadel 2 at (200, 0) and citadel 0 at (0, 0) are both 100 away
    // on each axis, a squared distance of 20000, and the list order 2, 0, 1 decides for 2.
    m_citadel[2].m_centre[0] = 200.0f; // equal distance with citadel 0: the earlier in the list
    m_citadel[0].m_centre[0] = 0.0f;
    m_citadel[1].m_centre[0] = 5000.0f;
    // Citadels 0 and 1 share the latest capture tick, 30, and 0 stands earlier in the list, so it
    // wins.
    m_citadel[0].m_captureTick = 30;
    m_citadel[1].m_captureTick = 30;
    m_citadel[2].m_captureTick = 10;
    side.ReviveWraith(kCommandReviveAtNearestCitadel, 77);
    side.ReviveWraith(kCommandReviveAtNewestCitadel, 78);
    side.ReviveWraith(kCommandReviveAtSafePlace, 79);
    side.ReviveWraith(kCommandReviveAtStart, 80);
    ASSERT_EQ(m_services.m_respawns.size(), 5u);
    EXPECT_EQ(m_services.m_respawns[1], (std::vector<float>{200.0f, 0.0f, 77.0f}));
    EXPECT_EQ(m_services.m_respawns[2], (std::vector<float>{0.0f, 0.0f, 78.0f})) << "first of the latest";
    EXPECT_EQ(m_services.m_respawns[3], (std::vector<float>{11.0f, 11.0f, 79.0f}));
    EXPECT_EQ(m_services.m_respawns[4], (std::vector<float>{1002.0f, 2000.0f, 512.0f}));
    EXPECT_EQ(side.m_lives, 0);
    side.ReviveWraith(kCommandReviveAtStart, 0);
    EXPECT_EQ(m_services.m_respawns.size(), 5u) << "no lives left";
    EXPECT_EQ(side.m_lives, 0);
}

// Without a Wraith that knows better, a side revived at its start comes back where the grid file put
// its slot.
TEST(WraithPortTest, TheStartPointIsTheGridFilesSlot) {
    gStartSlotPositions[2][0] = 30000.0f;
    gStartSlotPositions[2][2] = 41000.0f;
    gStartSlotHeadings[2] = 1024;
    WraithPort port;
    struct Case {
        int32_t slot;
        float x, z;
        int16_t heading;
    };
    // The slots just past the end and just before the start give a zero point but leave the
    // heading as the caller had it, here 7.
    const Case cases[] = {
        {2, 30000.0f, 41000.0f, 1024}, {kHumanSlotCount, 0.0f, 0.0f, 7}, {-1, 0.0f, 0.0f, 7}};
    for (const Case& c : cases) {
        // Starting from 5 shows that the zeros are written by the call and not simply left over.
        float point[3] = {5.0f, 5.0f, 5.0f};
        int16_t heading = 7;
        port.StartPoint(c.slot, point, &heading);
        EXPECT_EQ(std::vector<float>(point, point + 3), (std::vector<float>{c.x, 0.0f, c.z})) << c.slot;
        EXPECT_EQ(heading, c.heading) << c.slot;
    }
    // The start slots are global and this test has no fixture to reset them.
    gStartSlotPositions[2][0] = gStartSlotPositions[2][2] = 0.0f;
    gStartSlotHeadings[2] = 0;
}

TEST_F(TowerControlTest, OnlyTheLocalSidesViewMovesTheTargetCamera) {
    Mover vehicle;
    TargetView camera(&vehicle);
    // Cleared so that a target seen later can only come from a view change.
    camera.m_target = nullptr;
    gTargetView = &camera;
    Human(1).SetViewObject(&m_tower[0]);
    EXPECT_EQ(Human(1).m_viewed, &m_tower[0]);
    EXPECT_EQ(camera.m_target, nullptr);
    Human(0).SetViewObject(&m_tower[1]);
    EXPECT_EQ(camera.m_target, &m_tower[1]);
    Own({2});
    Human(0).JumpToFirstTower();
    EXPECT_EQ(camera.m_target, &m_tower[2]);
    Human(0).ReturnToWraith();
    EXPECT_EQ(camera.m_target, &m_wraith);
    // The camera lives on this test's stack, so the global must not outlast it.
    gTargetView = nullptr;
    // TearDown resets side 0 alone, and side 1 still points at a tower of this fixture.
    Human(1).m_viewed = nullptr;
}

TEST_F(TowerControlTest, ADestroyedWraithRefusesTowersAndTheMap) {
    HumanPlayer& side = Human(0);
    // An owned, standing tower is ready, so the destroyed Wraith is the one reason for the
    // refusal, and it is refused without a text.
    Own({0});
    m_wraith.m_hitPoints = 0;
    side.JumpToFirstTower();
    side.OpenOverheadMap();
    EXPECT_EQ(side.m_vehicle, &m_wraith);
    EXPECT_EQ(side.m_overheadMapOpen, 0);
    EXPECT_TRUE(m_services.m_texts.empty());
}

} // namespace

namespace {

// The game's own screen changes: the modes, and the tower camera only for an object it can ride.
TEST(LocalEffects, ModesAndTheTowerCamera) {
    LocalPlayerScreen game;
    game.LocalEffect(kEffectTowerMode, nullptr);
    EXPECT_EQ(gGameMode, kModeTowerView);
    game.LocalEffect(kEffectDrivingMode, nullptr);
    EXPECT_EQ(gGameMode, kModeDriving);
    AttachedView camera;
    AttachedView* saved = gAttachedView;
    gAttachedView = &camera;
    // Starting from null makes a camera switch visible.
    gCurrentCamera = nullptr;
    Piece building(kKindCitadelTurret, kFlagHardPoint);
    game.LocalEffect(kEffectTowerCamera, &building);
    EXPECT_EQ(gCurrentCamera, nullptr) << "not a turret: the camera stays";
    Mover turret;
    game.LocalEffect(kEffectTowerCamera, &turret);
    EXPECT_EQ(camera.m_object, &turret);
    gAttachedView = saved;
    // The tower camera was local to this test, so neither global may go on pointing at it.
    gCurrentCamera = gPreviousCamera = nullptr;
    gGameMode = kModeNoMission;
}

} // namespace
