// Citadels: the capture and install result codes in their test order, selling, the tower income,
// a bought building's arrival under its carrier, how it is drawn on the way and how the carrier
// sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DrawnArt.h"
#include "frame/AppState.h"
#include "objects/NamedStructure.h"
#include "objects/TeleportExplosion.h"
#include "objects/UnitStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "render/CollisionFile.h"
#include "sides/CitadelPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "units/LoadedSounds.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/PrototypeModels.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"
#include "world/WorldTestBase.h"

namespace {

// A square wall 200 wide facing +z at z = +100 of its building's centre.
float gVertices[12] = {-100, -100, 100, 100, -100, 100, 100, 100, 100, -100, 100, 100};
float gEdgeNormals[12] = {0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
CollisionPolygon gWall{4, {0, 0, 1}, gVertices, gEdgeNormals, {}};

BasicObject* CopyBuilding(const BasicObject* p) {
    return new UnitStructure(static_cast<const UnitStructure*>(p));
}
BasicObject* CopyCarrier(const BasicObject* p) {
    return new UpgradeCarrier(static_cast<const UpgradeCarrier*>(p));
}
BasicObject* CopyTeleport(const BasicObject* p) {
    return new TeleportExplosion(static_cast<const TeleportExplosion*>(p));
}

// The model indices the bank keeps for a kind, at most the four the tables may name: a prototype
// filed under any other index would not be kept, nor freed.
int16_t KeptModels(uint8_t kind) {
    const ObjectKindEntry* entry = FindObjectKind(kind);
    const int16_t kept = !entry ? int16_t{4} : entry->single ? int16_t{1} : entry->capacity;
    return std::min<int16_t>(kept, 4);
}

constexpr int32_t kModelIndexStat = 3;
constexpr uint8_t kFixtureKinds[] = {kKindInfantryUpgrade, kKindTankUpgrade,     kKindAavUpgrade,
                                     kKindBomberUpgrade,   kKindInfantryBooster, kKindTankBooster,
                                     kKindAavBooster,      kKindBomberBooster,   kKindUpgradeCarrier};

// A unit that takes its damage through the game's own rule and keeps it, so the test can read it.
class Victim : public Mover {
public:
    Victim() : Mover(kExtents, 50.0f, nullptr, 0, nullptr) {
        m_kind = kKindAITank;
        m_flags |= kFlagUnit;
        m_hitPoints = 400;
    }
    void TakeHit(BasicObject* hitter, float, float, float, const float*) override {
        if (!IsFallingUpgrade(hitter)) return;
        m_damage += ComputeDamage(this, hitter);
        ++m_hits;
    }
    static constexpr float kExtents[3] = {50, 50, 50};
    int32_t m_damage = 0;
    int32_t m_hits = 0;
};

class CitadelTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const float extents[3] = {100, 100, 100};
        // The Imperium's tables for the bought buildings and the carrier name no model until a level
        // file fills them: they get model 0, for which the fixture files its prototypes.
        auto& imperium = static_cast<ImperiumPlayer&>(Side(4));
        for (uint8_t kind : kFixtureKinds) {
            UnitStatRecord* record = imperium.ImperiumPlayer::GetStatRecord(kind);
            m_savedModels.push_back(
                {record, record->m_base[kModelIndexStat], record->m_boosted[kModelIndexStat]});
            record->m_base[kModelIndexStat] = record->m_boosted[kModelIndexStat] = 0;
        }
        for (uint8_t kind = kKindInfantryUpgrade; kind <= kKindBomberBooster; ++kind)
            for (int16_t model = 0; model < KeptModels(kind); ++model) {
                if (ObjectBank::FindPrototype(kind, model)) continue;
                auto* p = new UnitStructure(extents, 150.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
                p->m_kind = kind;
                p->m_hitPoints = 3000;
                ObjectBank::AddPrototype(kind, model, p, CopyBuilding);
            }
        for (int16_t model = 0; model < KeptModels(kKindUpgradeCarrier); ++model)
            if (!ObjectBank::FindPrototype(kKindUpgradeCarrier, model))
                ObjectBank::AddPrototype(kKindUpgradeCarrier, model,
                                         new UpgradeCarrier(extents, 60, nullptr, 0, nullptr), CopyCarrier);
        // Whatever model index the tower's table names, once another test has filled the tables.
        for (int16_t model = 0; model < KeptModels(kKindCitadelTurret); ++model)
            if (!ObjectBank::FindPrototype(kKindCitadelTurret, model))
                ObjectBank::AddPlainPrototype(kKindCitadelTurret, model, kFlagHardPoint, false);
        // A sold building leaves through a teleport.
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(), CopyTeleport);
        const float positions[12] = {50000, 0, 50000, 52000, 0, 50000, 50000, 0, 52000, 48000, 0, 50000};
        const int16_t headings[4] = {0, 0, 0, 0};
        CitadelPlan plan;
        plan.claim[0] = 49000;
        plan.claim[1] = 49000;
        plan.claim[2] = 51000;
        plan.claim[3] = 51000;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        m_citadel = new Citadel(plan);
        gGamePhase = kPhaseMission;
    }
    void TearDown() override {
        gGamePhase = 0;
        delete m_citadel;
        FreeUpgradePool();
        // Restored last saved first, should two kinds share a record.
        for (auto it = m_savedModels.rbegin(); it != m_savedModels.rend(); ++it) {
            it->record->m_base[kModelIndexStat] = it->base;
            it->record->m_boosted[kModelIndexStat] = it->boosted;
        }
        WorldTest::TearDown();
    }
    CitadelPlayer& Side(int32_t s) { return *static_cast<CitadelPlayer*>(gPlayerTable[s]); }

    Citadel* m_citadel = nullptr;
    struct SavedModel {
        UnitStatRecord* record;
        int32_t base, boosted;
    };
    std::vector<SavedModel> m_savedModels;
};

TEST_F(CitadelTest, CaptureAnswersInItsOrder) {
    CitadelPlayer& own = Side(4);
    CitadelPlayer& other = Side(0);
    const int32_t price = own.GetStat(kKindCitadelTurret, 8, 0);
    own.SetMoney(price - 1);
    if (price > 0) {
        EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureCannotPay);
        EXPECT_EQ(m_citadel->m_owner, nullptr) << "a refused capture leaves the citadel neutral";
    }
    own.SetMoney(price);
    EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureDone);
    EXPECT_EQ(own.m_credits, 0);
    EXPECT_EQ(m_citadel->Capture(&own, 1), kCaptureAlreadyOwned);
    EXPECT_EQ(m_citadel->Capture(&other, 1), kCaptureOwnedByOther);
}

TEST_F(CitadelTest, InstallTestsNoTowerThenRoomThenPrerequisiteThenCredits) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 0, false);
    own.SetMoney(0);
    struct Case {
        const char* what;
        bool tower;
        int32_t filled; // hard points taken first, out of play
        int32_t type;
        int32_t credits;
        int16_t code;
    } cases[] = {
        {"no tower comes first", false, 3, 6, 0, kInstallNoTower},
        {"then no room, whatever else is missing", true, 3, 6, 0, kInstallNoRoom},
        {"then the prerequisite", true, 0, 6, 1000000, kInstallNoPrerequisite},
        {"an unknown type fails the prerequisite", true, 0, 11, 1000000, kInstallNoPrerequisite},
        {"a human side may not buy a booster", true, 0, 5, 1000000, kInstallNoPrerequisite},
        {"done", true, 0, 1, 1000000, kInstallDone},
    };
    for (const Case& c : cases) {
        delete m_citadel->m_slots[0];
        for (auto*& slot : m_citadel->m_slots) slot = nullptr;
        m_citadel->m_installed = 0;
        m_citadel->m_owner = &own;
        if (c.tower) m_citadel->CaptureAs(&own, 1, false);
        for (int32_t s = 1; s <= c.filled; ++s) m_citadel->InstallAs(1, s, false);
        own.SetMoney(c.credits);
        EXPECT_EQ(m_citadel->InstallUpgrade(c.type, -1), c.code) << c.what;
        int32_t slot = -1;
        if (c.code != kInstallDone) {
            EXPECT_EQ(m_citadel->CanInstall(c.type, &slot), c.code) << c.what;
        }
        for (int32_t s = 3; s >= 0; --s)
            if (m_citadel->m_slots[s]) m_citadel->RemoveUpgrade(s);
        FreeUpgradePool();
    }
}

TEST_F(CitadelTest, SellingRefundsHalfAndTheLastBuildingMakesTheCitadelNeutral) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 0, false);
    ASSERT_EQ(m_citadel->InstallAs(2, 1, false), kInstallDone);
    own.SetMoney(0);
    const int32_t price = own.GetUpgradePrice(2);
    m_citadel->SellUpgrade(1);
    EXPECT_EQ(own.m_credits, static_cast<int32_t>(static_cast<float>(price) * 0.5f));
    EXPECT_EQ(m_citadel->m_owner, nullptr);
    EXPECT_EQ(m_citadel->m_captureTick, 0);
}

TEST_F(CitadelTest, ACentreBehindAFaceButInsideItsEdgesCollides) {
    const float extents[3] = {100, 100, 100};
    UnitStructure prototype(extents, 300.0f, &gWall, 1, PointList{}, PointList{}, nullptr);
    UnitStructure wall(&prototype);
    wall.m_position[0] = wall.m_position[1] = wall.m_position[2] = 1000.0f;
    wall.UpdateCollisionShape();
    struct Case {
        const char* what;
        float x, y, z, radius;
        int32_t hit;
    } cases[] = {
        {"in front within reach", 1000, 1000, 1140, 50, 1},
        {"behind the face, inside its edges", 1000, 1000, 1000, 50, 1},
        {"in front beyond reach", 1000, 1000, 1160, 50, 0},
        {"outside an edge", 1150, 1000, 1100, 50, 0},
        {"beyond both radii", 1000, 1000, 1400, 50, 0},
    };
    for (const Case& c : cases) {
        const float at[3] = {c.x, c.y, c.z};
        float contact[3];
        EXPECT_EQ(wall.FaceTest(at, c.radius, nullptr, nullptr, 0, contact), c.hit) << c.what;
        if (c.hit) {
            EXPECT_FLOAT_EQ(contact[2], 1140.0f) << "40 out of the face's plane: " << c.what;
        }
    }
}

// A bought building comes down under its carrier, is let go 5000 above its slot, lands exactly on the
// slot at the tick its fall was computed for and crushes what stands there; the carrier rocks on its
// slow last stretch, sinks on after the drop while its descent eases off, then climbs back to where it
// came from and leaves.
TEST_F(CitadelTest, ABoughtBuildingArrivesUnderItsCarrierAndCrushesWhatItLandsOn) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 1, false);
    own.SetMoney(1000000);
    const float* slot = m_citadel->m_slotPositions[1];
    Victim victim;
    victim.m_position[0] = slot[0];
    victim.m_position[1] = slot[1] + 50.0f;
    victim.m_position[2] = slot[2];
    victim.m_id = 0x7001;
    victim.UpdateCollisionShape();
    Register(&victim);

    ASSERT_EQ(m_citadel->InstallUpgrade(1, -1), kInstallDone);
    Upgrade* item = m_citadel->m_slots[1];
    ASSERT_NE(item, nullptr);
    BasicObject* building = item->m_structure;
    ASSERT_NE(building, nullptr);
    auto* carrier = dynamic_cast<UpgradeCarrier*>(item->Carrier());
    ASSERT_NE(carrier, nullptr) << "in play a bought building comes under a carrier";
    EXPECT_FLOAT_EQ(carrier->m_position[1], slot[1] + 70000.0f);
    EXPECT_FLOAT_EQ(carrier->m_position[0], slot[0]);
    EXPECT_FLOAT_EQ(carrier->m_position[2], slot[2]);
    EXPECT_TRUE(carrier->m_rockCount == 2 || carrier->m_rockCount == 3);
    const int32_t carrierId = carrier->m_id;

    int32_t releaseTick = -1, landTick = -1, rockTurns = 0, lowest = 0, sinkingTicks = 0;
    float releaseHeight = 0.0f, releaseSpeed = 0.0f, carrierAtRelease = 0.0f, carrierLowest = 0.0f;
    float lastSpeed = 0.0f;
    int16_t lastRoll = 0;
    bool climbed = false;
    for (int32_t n = 0; n < 4000 && carrier->m_id == carrierId; ++n) {
        ++gCurrentTick;
        carrier->Move();
        if (carrier->m_id != carrierId) break;
        // Once let go, the carrier's descent eases off by 0.75 a tick (the tick it notices that it is
        // free it keeps its speed) until it turns into the climb.
        if (releaseTick >= 0 && lastSpeed < 0.0f && gCurrentTick > releaseTick + 1) {
            EXPECT_FLOAT_EQ(carrier->m_verticalSpeed, lastSpeed + 0.75f) << "tick " << gCurrentTick;
        }
        if (releaseTick >= 0 && carrier->m_verticalSpeed < 0.0f) ++sinkingTicks;
        carrierLowest = std::min(carrierLowest, carrier->m_position[1]);
        lastSpeed = carrier->m_verticalSpeed;
        m_citadel->UpdateAll();
        if (releaseTick < 0 && !item->Carrier()) {
            releaseTick = gCurrentTick;
            releaseHeight = building->m_position[1];
            ASSERT_NE(item->m_fallDuration, Upgrade::kCarried);
            landTick = item->m_beginTick + item->m_fallDuration;
            releaseSpeed = carrier->m_verticalSpeed;
            carrierAtRelease = carrierLowest = carrier->m_position[1];
        }
        if (releaseTick >= 0 && gCurrentTick < landTick) {
            EXPECT_EQ(item->m_state, Upgrade::kArriving) << "tick " << gCurrentTick;
        }
        if (gCurrentTick == landTick) {
            EXPECT_EQ(item->m_state, Upgrade::kInstalled) << "lands at the computed tick";
            EXPECT_FLOAT_EQ(building->m_position[0], slot[0]);
            EXPECT_FLOAT_EQ(building->m_position[2], slot[2]);
            EXPECT_EQ(building->m_yaw, m_citadel->m_slotHeadings[1]);
            EXPECT_EQ(building->m_pitch, 0);
            EXPECT_EQ(building->m_roll, 0);
        }
        // The roll turns back at each end of a swing.
        if ((carrier->m_roll - lastRoll) * lowest < 0) ++rockTurns;
        if (carrier->m_roll != lastRoll) lowest = carrier->m_roll - lastRoll;
        lastRoll = carrier->m_roll;
        if (releaseTick >= 0 && carrier->m_verticalSpeed > 0.0f) climbed = true;
    }
    ASSERT_GT(releaseTick, 0) << "the carrier never let go";
    EXPECT_LE(releaseHeight, slot[1] + 5000.0f + item->m_hangDistance);
    EXPECT_GT(releaseHeight, slot[1] + 5000.0f - 500.0f) << "let go on the step that passed 5000 above";
    EXPECT_EQ(item->m_state, Upgrade::kInstalled);
    EXPECT_GE(victim.m_hits, 1) << "the building landed on the unit";
    EXPECT_EQ(victim.m_damage % (2 * victim.m_hitPoints), 0);
    EXPECT_GE(victim.m_damage, 2 * victim.m_hitPoints) << "a falling building does twice the hit points";
    EXPECT_TRUE(rockTurns >= 2 && rockTurns <= 4) << rockTurns << " turns of the roll";
    EXPECT_FLOAT_EQ(releaseSpeed, -20.0f) << "the drop leaves the carrier at its slowest descent";
    // From -20 up by 0.75 a tick: 27 more ticks of sinking, about 260 units, before the climb.
    EXPECT_EQ(sinkingTicks, 27);
    EXPECT_LT(carrierLowest, carrierAtRelease - 250.0f) << "the carrier sinks on after the drop";
    EXPECT_GT(carrierLowest, carrierAtRelease - 300.0f);
    EXPECT_TRUE(climbed) << "the carrier climbs back once it lets go";
    EXPECT_NE(carrier->m_id, carrierId) << "the carrier leaves once back at its height";
    Unregister(&victim);
}

// A building sold while it still hangs under its carrier: the carrier stops at once, then climbs
// away, faster by 3.6 a tick.
TEST_F(CitadelTest, ACarrierWhoseBuildingIsSoldInMidAirStopsAndClimbsAway) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 1, false);
    own.SetMoney(1000000);
    ASSERT_EQ(m_citadel->InstallUpgrade(1, -1), kInstallDone);
    auto* carrier = dynamic_cast<UpgradeCarrier*>(m_citadel->m_slots[1]->Carrier());
    ASSERT_NE(carrier, nullptr);
    for (int32_t n = 0; n < 20; ++n) {
        ++gCurrentTick;
        carrier->Move();
        m_citadel->UpdateAll();
    }
    ASSERT_LT(carrier->m_verticalSpeed, -400.0f) << "still high up and fast";
    m_citadel->SellUpgrade(1);
    EXPECT_EQ(carrier->m_verticalSpeed, 0.0f);
    EXPECT_EQ(carrier->m_upgrade, nullptr);
    const float height = carrier->m_position[1];
    ++gCurrentTick;
    carrier->Move(); // it notices that it is free
    EXPECT_EQ(carrier->m_position[1], height);
    for (float speed : {3.6f, 7.2f, 10.8f}) {
        ++gCurrentTick;
        carrier->Move();
        EXPECT_FLOAT_EQ(carrier->m_verticalSpeed, speed);
    }
    EXPECT_GT(carrier->m_position[1], height);
}

// Only the picture runs ahead: in a network game a building hanging under its carrier is drawn at the
// carrier less its hang, and once let go it is carried on along its fall by the display's lead, its
// spins turned as far; the matrix is put back after drawing, and in a game alone it is drawn as it is.
TEST_F(CitadelTest, AnArrivingBuildingIsDrawnAheadInANetworkGame) {
    CitadelPlayer& own = Side(4);
    m_citadel->CaptureAs(&own, 1, false);
    own.SetMoney(1000000);
    ASSERT_EQ(m_citadel->InstallUpgrade(1, -1), kInstallDone);
    Upgrade* item = m_citadel->m_slots[1];
    BasicObject* building = item->m_structure;
    auto* art = new DrawnArt(); // the fixture's buildings have no art of their own
    building->m_art = art;
    auto* carrier = dynamic_cast<UpgradeCarrier*>(item->Carrier());
    ASSERT_NE(carrier, nullptr);
    const auto runTick = [&] {
        ++gCurrentTick;
        carrier->Move();
        m_citadel->UpdateAll();
    };
    for (int32_t n = 0; n < 10; ++n) runTick();
    constexpr int32_t kLead = 3;
    gAllowedTick = gCurrentTick;
    gFrameTick = gCurrentTick + kLead;
    const auto expectMatrix = [](const Matrix34& got, const Matrix34& want, const char* what) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(got.m[r][c], want.m[r][c]) << what << " " << r << c;
    };

    gNetworkGame = 1;
    building->UpdateOrientation();
    const Matrix34 hanging = art->m_modelMatrix;
    Matrix34 want = hanging;
    want.m[0][3] = carrier->m_position[0];
    want.m[1][3] = carrier->m_position[1] - item->m_hangDistance;
    want.m[2][3] = carrier->m_position[2];
    building->Draw();
    expectMatrix(art->m_drawn, want, "under the carrier");
    expectMatrix(art->m_modelMatrix, hanging, "put back");

    for (int32_t n = 0; n < 4000 && item->Carrier(); ++n) runTick();
    ASSERT_EQ(item->Carrier(), nullptr);
    ASSERT_EQ(item->m_state, Upgrade::kArriving);
    ASSERT_NE(item->m_fallVelocity[1], 0.0f);
    building->UpdateOrientation();
    const Matrix34 falling = art->m_modelMatrix;
    float ahead[3];
    for (int a = 0; a < 3; ++a) ahead[a] = building->m_position[a] + kLead * item->m_fallVelocity[a];
    MakePoseMatrix(&want, building->m_yaw + kLead * item->m_spin[0],
                   building->m_pitch + kLead * item->m_spin[1], building->m_roll + kLead * item->m_spin[2],
                   ahead);
    building->Draw();
    expectMatrix(art->m_drawn, want, "along the fall");
    expectMatrix(art->m_modelMatrix, falling, "put back");

    gNetworkGame = 0;
    building->Draw();
    expectMatrix(art->m_drawn, falling, "alone");
    gFrameTick = gAllowedTick = 0;
}

// The volume the engine's loop started at: the last one set before a looping start.
int32_t LoopStartVolume() {
    int32_t volume = 1;
    for (const plat::AudioEvent& e : LoadedSounds::Events()) {
        if (e.kind == plat::AudioEventKind::Volume) volume = e.value;
        if (e.kind == plat::AudioEventKind::Play && e.value != 0) return volume;
    }
    return 1;
}

// The carrier's engine is heard by its distance in all three axes, at its start and as it comes down:
// from the ground under it as faintly as from as far off level with it, and loudest at it.
TEST_F(CitadelTest, TheCarriersEngineIsHeardByItsDistanceInThreeAxes) {
    LoadedSounds sounds;
    if (!sounds.Loaded()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Ear ear;
    CitadelPlayer& own = Side(4);
    const float* slot = m_citadel->m_slotPositions[1];
    constexpr float kUp = 70000.0f;
    // Where the ear stands from the carrier: under it on the ground, level with it as far off, at it.
    const float offsets[3][3] = {{0.0f, -kUp, 0.0f}, {0.0f, 0.0f, kUp}, {0.0f, 0.0f, 0.0f}};
    const auto standFrom = [&ear](const float* at, const float* offset) {
        for (int a = 0; a < 3; ++a) ear.m_eye[a] = at[a] + offset[a];
    };
    int32_t start[3] = {}, tick[3] = {};
    for (int32_t e = 0; e < 3; ++e) {
        const float placed[3] = {slot[0], slot[1] + kUp, slot[2]};
        standFrom(placed, offsets[e]);
        if (m_citadel->m_owner != &own) m_citadel->CaptureAs(&own, 1, false); // selling the last left it
        own.SetMoney(1000000);
        LoadedSounds::Events();
        ASSERT_EQ(m_citadel->InstallUpgrade(1, -1), kInstallDone);
        auto* carrier = dynamic_cast<UpgradeCarrier*>(m_citadel->m_slots[1]->Carrier());
        ASSERT_NE(carrier, nullptr);
        start[e] = LoopStartVolume();
        gCurrentTick += (gCurrentTick & 3) == 0 ? 1 : 0; // the engine is turned on ticks off the fourth
        standFrom(carrier->m_position, offsets[e]);
        carrier->Move();
        tick[e] = LoadedSounds::LastVolumeSet();
        m_citadel->SellUpgrade(1);
        carrier->Remove();
        ++gCurrentTick;
    }
    EXPECT_EQ(start[0], start[1]);
    EXPECT_EQ(tick[0], tick[1]);
    EXPECT_LT(start[0], start[2]);
    EXPECT_LT(tick[0], tick[2]);
}

} // namespace
