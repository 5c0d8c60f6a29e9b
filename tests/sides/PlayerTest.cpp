/*
 * Tests the bookkeeping a side does for its objects and the passes that run over all sides.
 * Objects added through the fixture get an id carrying their side and are linked into one of the
 * side's lists; the later cases look them up, tick, sum, count and clear them through those lists.
 * The mission cases depend on order: sides are made active, then linked into the walk list, and at
 * the end cleared, left and reset. Alliances, the side mask and the player table are globals, so
 * cases set what they need before checking it.
 */
#include <initializer_list>
#include <vector>

#include "sides/SideFixture.h"
#include "sides/SideMission.h"
#include "world/ObjectKinds.h"

namespace {

using PlayerTest = SideTest;

// An id is the serial times 64 plus the side number. Side 4's first two ids are 68 and 132, while
// side 0 starts its own serial at 64. Leaving the mission puts the serial back to 1, so 68 comes
// round again.
TEST_F(PlayerTest, IdsCarryTheSideBelowARunningSerial) {
    Player& imperium = *gPlayerTable[4];
    EXPECT_EQ(imperium.NewObjectId(), 64 | 4);
    EXPECT_EQ(imperium.NewObjectId(), 128 | 4);
    EXPECT_EQ(gPlayerTable[0]->NewObjectId(), 64);
    imperium.SetActive();
    imperium.LeaveMission();
    EXPECT_EQ(imperium.m_active, 0);
    EXPECT_EQ(imperium.NewObjectId(), 64 | 4);
}

TEST_F(PlayerTest, FlagsChooseTheListWhateverTheUnitBit) {
    struct Case {
        uint32_t flags;
        BasicObject Player::*list;
    } cases[] = {
        {kFlagMoves | kFlagUnit, &Player::m_units},
        {kFlagMoves, &Player::m_otherMovers},
        {0, &Player::m_statics},
        {kFlagUnit, &Player::m_statics},
    };
    // The moving bit decides first: without it a piece goes to the statics, even with the unit bit
    // set. The unit bit only parts units from other movers.
    Player& side = *gPlayerTable[2];
    for (const Case& c : cases) {
        Piece* p = Add(2, kKindAITank, c.flags);
        EXPECT_EQ((side.*c.list).m_sideNext, p) << c.flags;
    }
    // The newest object comes first.
    Piece* older = static_cast<Piece*>(side.m_statics.m_sideNext);
    // The head still points at the piece from the last case, so this one must be linked in front
    // of it.
    Piece* newest = Add(2, kKindSoldierGenerator, 0);
    EXPECT_EQ(side.m_statics.m_sideNext, newest);
    EXPECT_EQ(newest->m_sideNext, older);
}

// Ids from outside are looked up, never trusted: a table of ids that must come back null.
TEST_F(PlayerTest, FindObjectByIdRefusesIdsThatNameNoObject) {
    // A look-up only finds objects of sides in play, so every side is made active first.
    for (Player* side : gPlayerTable) side->SetActive();
    Piece* unit = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* dead = Add(3, kKindSoldierGenerator, 0, 0);
    Piece* native = Add(5, kKindAITank, kFlagMoves | kFlagUnit);
    EXPECT_EQ(FindObjectById(unit->m_id), unit);
    EXPECT_EQ(FindObjectById(dead->m_id), dead); // raw walk: members without hit points too
    EXPECT_EQ(FindObjectById(native->m_id), native);

    // The same native id was found just above, so only the side's being out of play can refuse it
    // now.
    gPlayerTable[5]->m_active = 0;
    // With a unit id of 65 (serial 1, side 1), the next two entries are 129 and 66: an unused
    // serial, and a serial of side 1 filed under side 2.
    const int32_t refused[] = {
        0,                      // no serial: not an object id
        unit->m_id + 64,        // the next serial of the side, not handed out
        (unit->m_id & ~63) | 2, // the serial of side 1 under another side
        native->m_id,           // a side out of play
        (1 << 6) | 6,           // side bits 6 to 63 name no side
        (1 << 6) | 63,
        -1,
        static_cast<int32_t>(0x80000000u) | 1,
    };
    for (int32_t id : refused) EXPECT_EQ(FindObjectById(id), nullptr) << id;
}

TEST_F(PlayerTest, UpdateAndChecksumSkipMembersWithoutHitPoints) {
    Player& side = *gPlayerTable[5];
    Piece* shot = Add(5, kKindLaserShot, kFlagMoves);
    Piece* live = Add(5, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* dead = Add(5, kKindAITank, kFlagMoves | kFlagUnit, 0);
    Piece* building = Add(5, kKindSoldierGenerator, 0);
    // Each sum has its own decimal digit, so the total tells who was counted: 111 is right, and
    // 1111 would mean the dead piece was included.
    live->m_sum = 10;
    building->m_sum = 100;
    dead->m_sum = 1000;
    side.HandleUniverseTick();
    for (Piece* p : {shot, live, building}) EXPECT_EQ(p->m_updates, 1);
    EXPECT_EQ(dead->m_updates, 0);
    EXPECT_EQ(side.Checksum(), 1 + 10 + 100);
}

TEST_F(PlayerTest, CountObjectsAndForcesLeft) {
    Player& natives = *gPlayerTable[5];
    EXPECT_EQ(natives.HasForcesLeft(), 0);
    Add(5, kKindLaserShot, kFlagMoves); // a shot is no force
    EXPECT_EQ(natives.HasForcesLeft(), 0);
    Add(5, kKindAITank, kFlagMoves | kFlagUnit);
    Add(5, kKindAITank, kFlagMoves | kFlagUnit, 0);
    Add(5, kKindAav, kFlagMoves | kFlagUnit);
    EXPECT_EQ(natives.HasForcesLeft(), 1);
    struct Case {
        int32_t kind, count;
    } cases[] = {{33, 2}, {39, 1}, {64, 0}, {35, 0}, {65, 0}, {119, 0}};
    // Kind 33 gives 2 although one of those tanks has no hit points: the count includes such
    // members, unlike the tick and the checksum.
    for (const Case& c : cases) EXPECT_EQ(natives.CountObjects(c.kind), c.count) << c.kind;

    Player& imperium = *gPlayerTable[4];
    Add(4, kKindGroundMine, 0); // a mine is not a structure
    EXPECT_EQ(imperium.HasForcesLeft(), 0);
    Add(4, kKindInfantryUpgrade, 0x80);
    EXPECT_EQ(imperium.HasForcesLeft(), 1);
}

TEST_F(PlayerTest, AlliancesAtMissionStartAndColours) {
    // A stale alliance is planted so that the reset has something to clear.
    gAlliances[0][3] = 1;
    ResetAlliances();
    for (int32_t a = 0; a < kSideCount; ++a)
        for (int32_t b = 0; b < kSideCount; ++b) {
            const bool friends = a == b || (a == 4 && b == 5) || (a == 5 && b == 4);
            EXPECT_EQ(AreAllied(a, b), friends ? 1 : 0) << a << "," << b;
        }
    // Side numbers outside the table answer 0, not an error.
    EXPECT_EQ(AreAllied(0, 6), 0);
    EXPECT_EQ(AreAllied(-1, 0), 0);
    gPlayerTable[2]->SetColour(5);
    EXPECT_EQ(gPlayerTable[2]->m_colourIndex, 5);
    EXPECT_EQ(gPlayerTable[2]->m_artColours[1], 152);
    gPlayerTable[2]->SetColour(6); // no such row: nothing changes
    EXPECT_EQ(gPlayerTable[2]->m_colourIndex, 5);
}

TEST_F(PlayerTest, ClearMissionEmptiesTheListsAndSidesInPlayAreFlagged) {
    Player& side = *gPlayerTable[1];
    Add(1, kKindLaserShot, kFlagMoves);
    Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    Add(1, kKindSoldierGenerator, 0);
    side.ClearMission();
    // The list heads are objects within the player, so an empty list is a head with no next
    // object.
    for (BasicObject* head : {&side.m_otherMovers, &side.m_units, &side.m_statics})
        EXPECT_EQ(head->m_sideNext, nullptr);
    gSidesInPlay = 0x11;
    EXPECT_EQ(IsSideFlagSet(0), 1);
    EXPECT_EQ(IsSideFlagSet(4), 1);
    EXPECT_EQ(IsSideFlagSet(1), 0);
    EXPECT_EQ(IsSideFlagSet(32), 1) << "the index is taken modulo 32";
    gSidesInPlay = 0;
}

} // namespace

namespace {

// Logs side times ten plus the step, 1 for thinking and 2 for updating, so one list of numbers
// shows the order of the whole walk.
class RecordingWalkSide : public NativePlayer {
public:
    RecordingWalkSide(int32_t side, std::vector<int32_t>* log) : NativePlayer(side), m_log(log) {}
    void ThinkUnits() override { m_log->push_back(m_side * 10 + 1); }
    void HandleUniverseTick() override { m_log->push_back(m_side * 10 + 2); }
    std::vector<int32_t>* m_log;
};

using SideMissionTest = SideTest;

TEST_F(SideMissionTest, TheWalkRunsFromTheHighestSideInPlayEachThinkingThenUpdating) {
    std::vector<int32_t> log;
    for (int32_t i : {0, 4, 5}) {
        delete gPlayerTable[i];
        gPlayerTable[i] = new RecordingWalkSide(i, &log);
        gPlayerTable[i]->SetActive();
    }
    // Linking picks up the active sides, so it has to follow the SetActive calls.
    LinkSidesInPlay();
    for (Player* side = gPlayerList; side; side = side->m_next) {
        side->ThinkUnits();
        side->HandleUniverseTick();
    }
    // Side 0 logs plain 1 and 2.
    EXPECT_EQ(log, (std::vector<int32_t>{51, 52, 41, 42, 1, 2}));
}

TEST_F(SideMissionTest, MissionEndRecordsTheSidesInPlayAndResetsThem) {
    for (int32_t i : {1, 5}) gPlayerTable[i]->SetActive();
    gPlayerTable[1]->NewObjectId();
    Add(5, kKindAITank, kFlagMoves | kFlagUnit);
    gPlayerTable[2]->m_stats.CountLoss(kKindAITank);
    LinkSidesInPlay();
    ClearSidesMission();
    EXPECT_EQ(gPlayerList, nullptr);
    EXPECT_EQ(gPlayerTable[5]->m_units.m_sideNext, nullptr);
    EXPECT_EQ(gPlayerTable[5]->m_next, nullptr);
    LeaveSidesMission();
    // The mask is 34, bits 1 and 5. It outlasts the active flags, which are already cleared here.
    EXPECT_EQ(gSidesInPlay, (1 << 1) | (1 << 5));
    EXPECT_EQ(gPlayerTable[1]->m_active, 0);
    EXPECT_EQ(gPlayerTable[1]->m_nextSerial, 1);
    EXPECT_EQ(gPlayerTable[2]->m_stats.m_losses[kGroupTanks], 1) << "readable by the debriefing";
    ResetSidesForMission();
    EXPECT_EQ(gPlayerTable[2]->m_stats.m_losses[kGroupTanks], 0);
    // A reset side counts as aborted until a mission end records otherwise.
    EXPECT_EQ(gPlayerTable[2]->m_stats.m_aborted, 1);
    EXPECT_EQ(gAlliances[5][4], 1);
    gSidesInPlay = 0;
}

} // namespace
