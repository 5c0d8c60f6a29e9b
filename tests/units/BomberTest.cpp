/*
 * Launches bombers into the test battle, lets them raid, flee, fall or be saved, and checks what
 * they leave behind. The fixture replaces side 1 by a player that records production credits and
 * files a bomber prototype for the launches to copy. From there a test either runs whole world
 * ticks, through Tick or RunRaid, or sets the clock and fields by hand and calls one method.
 * Results are read from the bomber, from the side's live object lists and from the recorded
 * credits. The clock, the random table, the view distance and the bomber layers are global, so
 * what one step leaves there reaches the next.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "AirRaid.h"
#include "LoadedSounds.h"
#include "UnitFixture.h"
#include "frame/Display.h"
#include "frame/SaveStream.h"
#include "objects/TeleportExplosion.h"
#include "objects/WreckDebris.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kSide = 1;

// A human side that notes the production time its units give back.
class CreditLog : public HumanPlayer {
public:
    using HumanPlayer::HumanPlayer;
    // Records the call and does not pass it on to HumanPlayer, so a test can count the calls and
    // read each share.
    void CreditProductionTime(int32_t kind, float share) override { m_credits.emplace_back(kind, share); }
    std::vector<std::pair<int32_t, float>> m_credits;
};

class BomberTest : public UnitTest {
protected:
    // The sides have to exist before the swap, because the new player takes its weapons from the
    // one it replaces.
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        // Side 1 becomes the logging side, with the weapons the battle gave it.
        Player* old = gPlayerTable[kSide];
        auto* log = new CreditLog(kSide);
        log->SetActive();
        log->SetColour(kSide);
        log->ResetLevels();
        // The entries are pointers, so the new side shares the old side's specs. They are read
        // here while the old player still exists.
        for (int32_t e = 0; e < kWeaponSpecEntries; ++e) log->m_weaponSpecs[e] = old->m_weaponSpecs[e];
        gPlayerTable[kSide] = log;
        // The list is built again from the table because the old player is still linked in it.
        // Each side goes in at the head, so the list runs from the last table entry to the first.
        // The loop writes through each entry, so the table may hold no null.
        gPlayerList = nullptr;
        for (Player* side : gPlayerTable) {
            side->m_next = gPlayerList;
            gPlayerList = side;
        }
        // The old player can go only now that neither the table nor the list points to it.
        delete old;
        m_log = log;
        // The side's bombers have a bomber of their own model with a small mesh that a wreck piece holds.
        const auto model = static_cast<int16_t>(log->GetStat(kKindBomber, kStatModel, 0));
        const float extents[3] = {200.0f, 60.0f, 300.0f};
        auto* prototype = new Bomber(extents, 300.0f, nullptr, 0, scenario::FragmentNode(150.0f));
        prototype->m_flags |= kFlagUnit;
        ObjectBank::AddPrototype(kKindBomber, model, prototype, CopyBomber);
        battle::FileBombers();
        // Tests write 0 into a "last done" tick to mean long ago. With the clock at 1000 such a
        // mark is 1000 ticks old, well past the waits used here.
        gCurrentTick = 1000;
    }
    void TearDown() override {
        gCurrentPlayer = nullptr;
        UnitTest::TearDown();
    }
    static void Tick() { RunTicksUntil(gCurrentTick + 1); }
    // The ids of the side's live objects of the kind.
    static std::vector<BasicObject*> Live(uint8_t kind, int32_t side = kSide) {
        std::vector<BasicObject*> found;
        // Both of the side's lists are walked from their heads, and the heads themselves are not
        // tested. The result is a snapshot: an object removed later stays in the vector.
        for (BasicObject* head : {&gPlayerTable[side]->m_otherMovers, &gPlayerTable[side]->m_units})
            for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList())
                if (o->m_kind == kind) found.push_back(o);
        return found;
    }
    // Runs until the bomber is gone (at most the ticks), noting the tick each bomb first shows.
    std::vector<int32_t> RunRaid(Bomber* bomber, int32_t ticks, std::vector<int32_t>* fleeFrom = nullptr) {
        const int32_t id = bomber->m_id;
        std::map<int32_t, int32_t> seen;
        // Removal clears the id, so comparing it with the one noted at the start ends the loop
        // even though the pointer still leads to the object.
        for (int32_t t = 0; t < ticks && bomber->m_id == id; ++t) {
            // Taken before Tick moves the clock, so a bomb or an order made during the tick is
            // noted under the tick that began it.
            const int32_t tick = gCurrentTick;
            Tick();
            // A bomb stays in the list for many ticks, but emplace leaves an existing key alone,
            // so the first tick it was seen is the one kept.
            for (BasicObject* bomb : Live(kKindBomb)) seen.emplace(bomb->m_id, tick);
            // The id is checked again because the bomber may have left during this very tick. The
            // empty test keeps just the first fleeing tick.
            if (fleeFrom && fleeFrom->empty() && bomber->m_id == id && bomber->m_order &&
                bomber->m_order->m_code == kOrderFlee)
                fleeFrom->push_back(tick);
        }
        std::vector<int32_t> drops;
        // The map is ordered by bomb id, not by time, so the ticks are sorted before they are
        // handed back.
        for (const auto& [bombId, tick] : seen) drops.push_back(tick);
        std::sort(drops.begin(), drops.end());
        return drops;
    }
    CreditLog* m_log = nullptr;
};

// Each launch takes the next layer, 200 higher: 3500, 3700, 3900, with 4100 next. A removal takes
// 200 off the next layer whichever bomber left, so after the one at 3500 goes the next is 3900.
// NextBomberLayer itself claims nothing, since after the other two removals a launch gets 3500
// again.
TEST_F(BomberTest, BombersPlacedTogetherFlyALayerApartAndARemovedOneGivesItsLayerBack) {
    std::vector<Bomber*> bombers;
    for (int32_t i = 0; i < 3; ++i)
        bombers.push_back(battle::LaunchBomber(kSide, 20000.0f + 2000.0f * i, 20000.0f, 0, 0));
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(bombers[i], nullptr);
        EXPECT_FLOAT_EQ(bombers[i]->m_layer, 3500.0f + 200.0f * i);
        // The layer is a height above the ground under the bomber, not an absolute one.
        EXPECT_FLOAT_EQ(bombers[i]->m_position[1],
                        GetUnitGroundHeight(bombers[i]->m_position[0], 20000.0f) + bombers[i]->m_layer);
    }
    bombers[0]->Remove();
    EXPECT_FLOAT_EQ(NextBomberLayer(), 3900.0f);
    for (Bomber* b : {bombers[1], bombers[2]}) b->Remove();
    bombers[0] = battle::LaunchBomber(kSide, 20000.0f, 20000.0f, 0, 0);
    EXPECT_FLOAT_EQ(bombers[0]->m_layer, 3500.0f);
    bombers[0]->Remove();
    EXPECT_FLOAT_EQ(NextBomberLayer(), 3500.0f) << "never below the first layer";
}

// The stick falls from the first release before the estimated arrival, a bomb every 10 ticks; the
// bombs burst on the ground near the point, and the bomber flies off and goes home with its health.
TEST_F(BomberTest, TheStickIsTimedFromTheArrivalAndTheBomberGoesHomeAfterIt) {
    Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 50000.0f);
    ASSERT_NE(bomber, nullptr);
    ASSERT_EQ(bomber->m_order->m_code, kOrderAttack);
    ASSERT_GT(bomber->m_bombLoad, 0);
    // The arrival tick is read after the bomber has had one tick of its own, not straight from the
    // launch.
    Tick();
    const int32_t arrival = bomber->m_arrivalTick;
    // The lead before the arrival depends on the side's bomber level. With an arrival at 1500 and
    // a lead of 60, the bombs would fall at 1440, 1450, 1460 and so on.
    const int32_t first = arrival - Bomber::kFirstRelease[m_log->GetLevel(kKindBomber)];
    const int32_t load = bomber->m_bombLoad;
    std::vector<int32_t> fleeFrom;
    const std::vector<int32_t> drops = RunRaid(bomber, 6000, &fleeFrom);
    ASSERT_EQ(static_cast<int32_t>(drops.size()), load);
    for (int32_t i = 0; i < load; ++i) EXPECT_EQ(drops[i], first + Bomber::kReleaseGap * i) << i;
    ASSERT_EQ(fleeFrom.size(), 1u);
    EXPECT_EQ(fleeFrom[0], drops.back()) << "the last bomb ends the attack";
    EXPECT_EQ(bomber->m_id, 0) << "the bomber left";
    ASSERT_EQ(m_log->m_credits.size(), 1u);
    EXPECT_EQ(m_log->m_credits[0].first, kKindBomber);
    // Nothing hit the bomber on the way, so the share of health left is the whole 1.0.
    EXPECT_FLOAT_EQ(m_log->m_credits[0].second, 1.0f);
    EXPECT_TRUE(Live(kKindBomb).empty()) << "every bomb burst";
}

// A point nearer than the first release allows: the schedule never meets the tick before the arrival,
// so the first bomb falls on the next think at the point; with no bombs the attack ends there.
TEST_F(BomberTest, APointTooNearDropsAtThePointAndAnEmptyBomberJustPassesIt) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        m_log->m_credits.clear();
        // The point is only 600 units from the launch.
        Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 30600.0f);
        ASSERT_NE(bomber, nullptr);
        // Both counters are cleared before the load is read, so the expected number of drops is 0
        // and the loop over them makes no pass.
        if (empty) bomber->m_bombLoad = bomber->m_bombsLeft = 0;
        const int32_t load = bomber->m_bombLoad;
        std::vector<int32_t> fleeFrom;
        // Here the order turns to fleeing before the bombs fall, the reverse of a full run. If the
        // bomber reaches the point at tick 1040, the bombs come at 1041, 1051, 1061.
        const std::vector<int32_t> drops = RunRaid(bomber, 6000, &fleeFrom);
        ASSERT_EQ(fleeFrom.size(), 1u);
        ASSERT_EQ(static_cast<int32_t>(drops.size()), load);
        for (int32_t i = 0; i < load; ++i)
            EXPECT_EQ(drops[i], fleeFrom[0] + 1 + Bomber::kReleaseGap * i) << i;
    }
}

// The tail gun values gunships only, and only while the bomber carries one.
TEST_F(BomberTest, TheTailGunAimsAtEnemyGunshipsOnly) {
    // This points into the side's own array, so writing to it changes what bombers launched
    // afterwards carry. The entry constants count from one, hence the minus one.
    WeaponSpec** e = m_log->m_weaponSpecs;
    ASSERT_NE(e[battle::kTailGunBoostedEntry - 1], nullptr);
    ASSERT_GE(e[battle::kTailGunBoostedEntry - 1]->m_damage, 1);
    // The plain entry gets the boosted gun's spec, just checked to do damage, so the bomber surely
    // launches with a gun that counts.
    e[battle::kTailGunEntry - 1] = e[battle::kTailGunBoostedEntry - 1];
    Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 60000.0f);
    ASSERT_NE(bomber->m_tailGun, nullptr);
    // The gunship is the farthest of the four at 1000 units. The tank and the friendly gunship are
    // 500 away and the enemy bomber about 360, so picking the nearest would pick wrongly.
    AI* gunship = battle::PlaceGunship(kSideImperium, 31000.0f, 30000.0f, 3500.0f);
    AI* friendly = battle::PlaceGunship(kSide, 29500.0f, 30000.0f, 3500.0f);
    AITank* tank = battle::PlaceTank(kSideImperium, 30500.0f, 30000.0f);
    Bomber* enemyBomber = battle::LaunchBomber(kSideImperium, 30200.0f, 30300.0f, 0, 0);
    ASSERT_TRUE(gunship && friendly && tank && enemyBomber);
    EXPECT_GT(bomber->TargetValue(nullptr, gunship), 0);
    for (BasicObject* other : {static_cast<BasicObject*>(tank), static_cast<BasicObject*>(enemyBomber)})
        EXPECT_EQ(bomber->TargetValue(nullptr, other), 0) << int(other->m_kind);
    // A scan mark of 0 is 1000 ticks old, so the think looks for a threat at once.
    bomber->m_lastScanTick = 0;
    bomber->think_attack();
    EXPECT_EQ(bomber->m_threat, gunship);
    EXPECT_EQ(bomber->m_tailGun->m_lastFireTick, gCurrentTick) << "fired at it";
    // The spec is taken away before the second launch, and that bomber gets no gun. The gunship
    // that was worth something to the first is worth 0 to it.
    e[battle::kTailGunEntry - 1] = nullptr;
    Bomber* unarmed = battle::LaunchBomber(kSide, 30000.0f, 29000.0f, 0, 0);
    EXPECT_EQ(unarmed->m_tailGun, nullptr);
    EXPECT_EQ(unarmed->TargetValue(nullptr, gunship), 0);
}

// Going home (out of the world, or by its own teleport) gives the side production time by the health
// left; a recycled bomber (teleported out for the side, which pays for it) and a shot-down one do not.
TEST_F(BomberTest, OnlyABomberThatGoesHomeByItselfBoostsProduction) {
    enum Way { kOutOfTheWorld, kOwnTeleport, kRecycled, kShotDown };
    for (const Way way : {kOutOfTheWorld, kOwnTeleport, kRecycled, kShotDown}) {
        SCOPED_TRACE(way);
        m_log->m_credits.clear();
        Bomber* bomber = battle::LaunchBomber(kSide, 2000.0f, 60000.0f, 0, 0);
        ASSERT_NE(bomber, nullptr);
        const int32_t id = bomber->m_id;
        // Half health makes the share differ from both 0 and 1. The division drops a remainder, so
        // the share is worked out from the hit points really left: 101 gives 50, a share of 50 /
        // 101.
        bomber->m_hitPoints = bomber->GetMaxHitPoints() / 2;
        const float share =
            static_cast<float>(bomber->m_hitPoints) / static_cast<float>(bomber->GetMaxHitPoints());
        switch (way) {
        case kOutOfTheWorld:
            // The goal lies beyond the world's edge at x 0, a short flight from the launch at x
            // 2000.
            bomber->SetGoal(-4000.0f, 60000.0f);
            break;
        case kOwnTeleport: {
            const float here[3] = {bomber->m_position[0], bomber->m_position[1], bomber->m_position[2]};
            // The order is to flee to where the bomber already is, with 0 where the climb test
            // gives kFleeTicks, so nothing delays its teleport.
            bomber->SetOrderAt(0, kOrderFlee, nullptr, here, 0, 0, 0);
            break;
        }
        case kRecycled:
            // Half the health is still left, so the flag, not the hit points, tells this removal
            // from a homecoming. It has to be set before Remove.
            bomber->m_flags |= kFlagQuietHardPoint;
            bomber->Remove();
            break;
        case kShotDown:
            bomber->m_hitPoints = 0;
            bomber->Remove();
            break;
        }
        // The last two ways have already cleared the id, so this loop makes no pass for them.
        for (int32_t t = 0; t < 200 && bomber->m_id == id; ++t) Tick();
        ASSERT_NE(bomber->m_id, id) << "gone";
        if (way == kOutOfTheWorld || way == kOwnTeleport) {
            ASSERT_EQ(m_log->m_credits.size(), 1u);
            EXPECT_FLOAT_EQ(m_log->m_credits[0].second, share);
        } else {
            EXPECT_TRUE(m_log->m_credits.empty());
        }
    }
}

// The height a fleeing bomber climbs to is the game's own: each machine's drawing distance, a display
// option, leaves the flight alone.
TEST_F(BomberTest, AFleeingBomberClimbsAsHighWhateverTheViewDistance) {
    // The setting is global, so it is kept here and put back after the loop.
    const int32_t viewDistance = gViewDistance;
    std::vector<float> heights;
    for (const int32_t view : {7000, 20000}) { // the option's two ends
        gViewDistance = view;
        Bomber* bomber = battle::LaunchBomber(kSide, 2000.0f, 60000.0f, 0, 0);
        ASSERT_NE(bomber, nullptr);
        // With no height given in the order, the goal height read after the tick is the one the
        // bomber chose itself.
        const float here[3] = {bomber->m_position[0], kNoHeight, bomber->m_position[2]};
        bomber->SetOrderAt(0, kOrderFlee, nullptr, here, 0, Bomber::kFleeTicks, 0);
        Tick();
        heights.push_back(bomber->m_goal[1]);
        bomber->Remove();
    }
    gViewDistance = viewDistance;
    // Both flights start from the same place under the same order, so the heights must match
    // exactly, not nearly.
    EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(BomberTest, FlaresGoOutAtMostEvery16TicksWhileAnyAreLeft) {
    Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 60000.0f);
    bomber->m_flaresLeft = 2;
    bomber->m_lastFlareTick = 0;
    const int32_t start = gCurrentTick;
    // The first call finds the last flare 1000 ticks old and releases one. After 15 ticks it is
    // too soon, after exactly 16 the second goes, and at 40 the wait is over but none is left.
    const struct {
        int32_t at;
        int32_t flares;
    } steps[] = {{0, 1}, {15, 1}, {16, 2}, {40, 2}};
    for (const auto& s : steps) {
        // The clock is set by hand and no world tick runs, so no flare moves or burns out between
        // the counts.
        gCurrentTick = start + s.at;
        bomber->ReleaseFlare();
        EXPECT_EQ(static_cast<int32_t>(Live(kKindFlare).size()), s.flares) << s.at;
    }
    EXPECT_EQ(bomber->m_flaresLeft, 0);
    for (BasicObject* flare : Live(kKindFlare)) {
        const auto* f = static_cast<Projectile14*>(flare);
        EXPECT_FLOAT_EQ(f->m_velocity[1], -20.0f);
        // A flare keeps three quarters of the bomber's own step and gets a push of 12 to 17 to
        // either side, hence the absolute value.
        const float pushX = std::fabs(f->m_velocity[0] - 0.75f * bomber->m_stepX);
        EXPECT_TRUE(pushX >= 12.0f && pushX <= 17.0f) << pushX;
        EXPECT_EQ(f->m_owner, bomber);
    }
}

// Shot down: a model a wreck piece holds falls whole; one that no piece holds breaks up at once.
TEST_F(BomberTest, AShotDownBomberFallsWholeOnlyWhenAWreckPieceHoldsItsModel) {
    for (const bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 60000.0f);
        ASSERT_NE(bomber, nullptr);
        // The model is kept and put back after the removal, so the object does not stay without
        // one.
        Art* art = bomber->m_art;
        if (!holds) bomber->m_art = nullptr;
        for (float& v : gRandomTable) v = 0.1f; // never the fragments' draw
        gRandomIndex = 0;
        // Noted now because Remove clears it, and the wreck is matched by it below.
        const int32_t id = bomber->m_id;
        bomber->m_hitPoints = 0;
        bomber->Die(nullptr);
        bomber->Remove();
        bomber->m_art = art;
        int32_t wrecks = 0;
        // Wrecks are counted by the bomber they came from, since the piece from the first pass may
        // still be in the list during the second.
        for (BasicObject* o : Live(kKindWreckPiece)) wrecks += static_cast<WreckDebris*>(o)->m_sourceId == id;
        EXPECT_EQ(wrecks, holds ? 1 : 0);
    }
}

// Saving starts the bomber's engine afresh: the running loop stops and a new one takes its place.
TEST_F(BomberTest, SavingStartsTheEngineAfresh) {
    LoadedSounds sounds;
    if (!sounds.Loaded()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 60000.0f);
    ASSERT_NE(bomber, nullptr);
    const int32_t running = bomber->m_engineChannel;
    ASSERT_NE(running, -1);
    // Called to discard what has been recorded so far; otherwise the loop started at the launch
    // would be counted with the new one.
    LoadedSounds::Events();
    std::FILE* file = std::tmpfile();
    SaveStream stream;
    stream.m_file = file;
    bomber->Save(stream);
    std::fclose(file);
    int32_t stops = 0, loops = 0;
    for (const plat::AudioEvent& e : LoadedSounds::Events()) {
        stops += e.kind == plat::AudioEventKind::Stop;
        loops += e.kind == plat::AudioEventKind::Play && e.value != 0;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(loops, 1);
    // The channel is read afresh from the bomber, as the one noted before the save belongs to the
    // stopped loop.
    EXPECT_TRUE(gSoundManager.IsPlaying(kSoundBomberEngine, bomber->m_engineChannel));
    bomber->Remove();
}

TEST_F(BomberTest, ASavedBomberComesBackMidRunAndABadRecordIsRefused) {
    Bomber* bomber = battle::LaunchBomber(kSide, 30000.0f, 30000.0f, 30000.0f, 60000.0f);
    for (int32_t t = 0; t < 20; ++t) Tick();
    bomber->m_flaresLeft = 3;
    auto save = [&] {
        std::FILE* file = std::tmpfile();
        SaveStream stream;
        stream.m_file = file;
        bomber->Save(stream);
        // After the save the file position is the record's length, so it sizes the buffer before
        // the rewind.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    };
    // The bytes come in by value because fmemopen reads straight from this buffer, which has to
    // last until the file is closed.
    auto load = [&](std::vector<uint8_t> bytes) -> Bomber* {
        auto* copy = static_cast<Bomber*>(ObjectBank::Take(kKindBomber, ObjectBank::ModelIndexOf(bomber)));
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        SaveStream stream;
        stream.m_file = file;
        const int32_t loaded = copy->Load(stream);
        std::fclose(file);
        if (!loaded) {
            // A refused object has not joined the side, so it goes back to the bank and not
            // through Remove.
            GiveBackSavedObject(copy);
            return nullptr;
        }
        gPlayerTable[kSide]->AddObject(copy);
        copy->OnLoaded();
        return copy;
    };
    const std::vector<uint8_t> bytes = save();
    // Read while the first bomber is still flying, so its own layer is already counted.
    const float nextLayer = NextBomberLayer();
    Bomber* copy = load(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(NextBomberLayer(), nextLayer) << "a loaded bomber claims no new layer";
    EXPECT_EQ(copy->m_id, bomber->m_id);
    EXPECT_EQ(copy->m_arrivalTick, bomber->m_arrivalTick);
    EXPECT_EQ(copy->m_bombsLeft, bomber->m_bombsLeft);
    EXPECT_EQ(copy->m_flaresLeft, 3);
    EXPECT_FLOAT_EQ(copy->m_layer, bomber->m_layer);
    EXPECT_FLOAT_EQ(copy->m_attackPoint[2], 60000.0f);
    EXPECT_EQ(copy->m_wantYaw, bomber->m_wantYaw);
    EXPECT_EQ(copy->m_order->m_code, kOrderAttack);
    // With no hit points left the copy leaves as a lost bomber.
    copy->m_hitPoints = 0;
    copy->Remove();
    // An attack point that is no number is refused.
    bomber->m_attackPoint[0] = std::nanf("");
    // The save writes the bad number as it stands; the refusal comes from Load, which makes the
    // helper return null.
    EXPECT_EQ(load(save()), nullptr);
}

} // namespace
