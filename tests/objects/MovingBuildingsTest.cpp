// The hard-point buildings with moving parts, the energy building and the satellite dish: they burn
// as their health falls, blow up flinging their moving parts, announce their loss once, and when
// bought they fall onto their slot at their own height and crush what stands there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "CitadelScene.h"
#include "EffectsFixture.h"
#include "SavedRecord.h"
#include "SoundsHeard.h"
#include "TestPack.h"
#include "audio/MusicFiles.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/GameHeap.h"
#include "objects/EnergyBuilding.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/KsatDish.h"
#include "objects/Upgrade.h"
#include "objects/WreckDebris.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "render/CollisionSphere.h"
#include "render/ModelArt.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"
#include "world/WorldGrid.h"

using namespace effects;

namespace {

constexpr float kExtents[3] = {100, 100, 100};
constexpr float kAt[3] = {60000.0f, 0.0f, 60000.0f};

// A sphere list of the game's heap, which the prototype takes over.
CollisionSphere* Spheres(std::initializer_list<CollisionSphere> list) {
    auto* s = static_cast<CollisionSphere*>(GameAlloc(list.size() * sizeof(CollisionSphere)));
    std::copy(list.begin(), list.end(), s);
    return s;
}
// Base spheres: one reaching farthest along z, one highest; plunger spheres: the second the largest.
CollisionSphere* PumpSpheres() {
    return Spheres({{{}, {0, 0, 100}, 40},
                    {{}, {0, 200, 0}, 100},
                    {{}, {0, 10, 0}, 10},
                    {{}, {0, 20, 0}, 30},
                    {{}, {0, 30, 0}, 20}});
}
// Base spheres: the second reaching farthest along x; head spheres: the first the highest.
CollisionSphere* DishSpheres() {
    return Spheres(
        {{{}, {10, 0, 0}, 20}, {{}, {50, 0, 0}, 40}, {{}, {0, 300, 0}, 40}, {{}, {0, 250, 0}, 60}});
}

PlungerModelSet PumpSet() {
    PlungerModelSet set;
    set.baseSpheres = 2;
    set.plungerSpheres = 3;
    return set;
}

TurretModelSet DishSet() {
    TurretModelSet set;
    set.baseSpheres = 2;
    set.turretSpheres = 2;
    return set;
}

// The energy building's tree: the base with the plunger and three arms, each an inner piece holding
// its outer piece.
ModelArt* PumpTree() {
    ModelArt* base = FragmentNode(100.0f);
    base->AppendChild(FragmentNode(20.0f));
    for (int32_t arm = 0; arm < 3; ++arm) {
        ModelArt* inner = FragmentNode(30.0f);
        inner->AppendChild(FragmentNode(25.0f));
        base->AppendChild(inner);
    }
    return base;
}

// The dish's tree: the base holding the head, which holds the dish.
ModelArt* DishTree() {
    ModelArt* base = FragmentNode(100.0f);
    ModelArt* head = FragmentNode(40.0f);
    head->AppendChild(FragmentNode(35.0f));
    base->AppendChild(head);
    return base;
}

// Each building counts its announcements instead of speaking them.
class Pump : public PowerBuilding {
public:
    using PowerBuilding::PowerBuilding;
    void Announce(int32_t event) override { m_losses += event == 1; }
    int32_t m_losses = 0;
};

class Dish : public KsatBuilding {
public:
    using KsatBuilding::KsatBuilding;
    void Announce(int32_t event) override { m_losses += event == 1; }
    int32_t m_losses = 0;
};

// The game's sounds as short silent samples in a pack of the test's own, loaded on the headless
// mixer, whose log names each row started.
class GameSounds {
public:
    GameSounds() {
        WaveSpec silence;
        silence.samples.assign(64, 0x80);
        const Bytes wave = WaveFile(silence);
        PackWriter pack;
        for (int32_t row = 0; row < kSoundRows; ++row)
            if (gSoundList[row].group == kSoundGroupGame)
                pack.Add(std::string("sound\\") + gSoundList[row].name + ".wav", wave);
        OpenPackIn(m_folder.Path(), pack);
        SoundInit();
        gSoundManager.LoadGroup(kSoundGroupGame);
    }
    ~GameSounds() {
        SoundShutdown();
        OpenResourcePackAt(nullptr);
    }
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    std::vector<std::string> Heard() { return SoundsHeard(); }

private:
    TempFolder m_folder{"sounds"};
};

class MovingBuildingsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        gCurrentTick = 1000;
    }
    template <typename B> void Stand(B& b) {
        float at[3] = {kAt[0], kAt[1], kAt[2]};
        b.PlaceWithUpgrade(gPlayerTable[0]->NewObjectId(), at, 0, 0, 0, nullptr, 0);
        gPlayerTable[0]->AddObject(&b);
    }
    // The next tick on which fires follow the damage.
    template <typename B> static void FireTick(B& b) {
        gCurrentTick = (gCurrentTick | 15) + 1;
        b.HandleUniverseTick();
    }
};

// Fire 1 below half health, fires 2 and 3 below a quarter, on the points the spheres give, of the
// sizes the building gives them; a repair burns them out again.
TEST_F(MovingBuildingsTest, TheEnergyBuildingBurnsByHealth) {
    Pump prototype(kExtents, 200.0f, PumpSpheres(), PumpSet(), nullptr);
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[0][2], 120.0f) << "farthest along z, raised by r/2";
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[1][1], 250.0f) << "highest, raised by r/2";
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[2][1], 35.0f) << "the largest plunger sphere, raised by r/2";
    Pump b(&prototype);
    Stand(b);
    const int32_t most = b.GetMaxHitPoints();
    ASSERT_GE(most, 8);
    struct Case {
        int32_t hitPoints;
        bool fire1, fires23;
    } cases[] = {
        {most, false, false},          {(most + 1) / 2, false, false},   {(most + 1) / 2 - 1, true, false},
        {(most + 3) / 4, true, false}, {(most + 3) / 4 - 1, true, true}, {most, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " of " << most);
        b.m_hitPoints = c.hitPoints;
        FireTick(b);
        EXPECT_EQ(b.m_fires[0] != nullptr, c.fire1);
        EXPECT_EQ(b.m_fires[1] != nullptr, c.fires23);
        EXPECT_EQ(b.m_fires[2] != nullptr, c.fires23);
    }
    b.m_hitPoints = 1;
    FireTick(b);
    const float sizes[3][2] = {{1000, 800}, {500, 700}, {400, 400}};
    for (int32_t f = 0; f < 3; ++f) {
        ASSERT_NE(b.m_fires[f], nullptr);
        EXPECT_FLOAT_EQ(b.m_fires[f]->m_width, sizes[f][0]);
        EXPECT_FLOAT_EQ(b.m_fires[f]->m_height, sizes[f][1]);
    }
    EXPECT_FLOAT_EQ(b.m_fires[0]->m_position[2], kAt[2] + 120.0f);
    FireEffect* fire = b.m_fires[0];
    b.Remove();
    EXPECT_EQ(fire->m_state, FireEffect::kEnded) << "its removal puts the fires out at once";
}

// The dish is a targetable hard point whose head turns on its own (flags 0x8300), in the prototype and
// in every copy: a soldier takes it on with its launcher as it would a tank.
TEST_F(MovingBuildingsTest, TheDishCarriesItsThreeFlags) {
    Dish prototype(kExtents, 200.0f, DishSpheres(), DishSet(), nullptr);
    Dish b(&prototype);
    for (const Dish* dish : {&prototype, &b}) EXPECT_EQ(dish->m_flags & 0x8300u, 0x8300u);
}

TEST_F(MovingBuildingsTest, TheDishBurnsByHealth) {
    Dish prototype(kExtents, 200.0f, DishSpheres(), DishSet(), nullptr);
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[0][0], 50.0f) << "farthest along x";
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[0][1], 20.0f);
    EXPECT_FLOAT_EQ(prototype.m_modelFirePoints[1][1], 320.0f) << "the head's highest, raised by r/2";
    Dish b(&prototype);
    Stand(b);
    const int32_t most = b.GetMaxHitPoints();
    ASSERT_GE(most, 8);
    struct Case {
        int32_t hitPoints;
        bool fire1, fire2;
    } cases[] = {
        {(most + 1) / 2, false, false},
        {(most + 1) / 2 - 1, true, false},
        {(most + 3) / 4 - 1, true, true},
        {most, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " of " << most);
        b.m_hitPoints = c.hitPoints;
        FireTick(b);
        EXPECT_EQ(b.m_fires[0] != nullptr, c.fire1);
        EXPECT_EQ(b.m_fires[1] != nullptr, c.fire2);
        for (FireEffect* fire : b.m_fires)
            if (fire) {
                EXPECT_FLOAT_EQ(fire->m_width, 900.0f);
                EXPECT_FLOAT_EQ(fire->m_height, 600.0f);
            }
    }
    b.Remove();
}

// A set with one sphere for each part and offsets and hinges away from the origin.
PlungerModelSet JointedPumpSet() {
    PlungerModelSet set;
    set.baseSpheres = set.plungerSpheres = set.firstSpheres = set.secondSpheres = 1;
    const float at[6][3] = {{100, 50, 0}, {0, 80, 40}, {0, 60, 0}, {0, -10, 5}, {0, -20, -5}, {30, 0, 10}};
    float* fields[6] = {set.firstPivot, set.secondPivot, set.plungerPivot,
                        set.hinge1,     set.hinge2,      set.plungerCentre};
    for (int32_t f = 0; f < 6; ++f) std::copy(at[f], at[f] + 3, fields[f]);
    set.arm1Length = 30.0f;
    set.arm2Length = 40.0f;
    return set;
}

CollisionSphere* OneSphereEach(int32_t count) {
    auto* s =
        static_cast<CollisionSphere*>(GameAlloc(static_cast<uint32_t>(count) * sizeof(CollisionSphere)));
    for (int32_t i = 0; i < count; ++i)
        s[i] = CollisionSphere{{}, {10.0f * i, 20.0f - 3.0f * i, 5.0f * i}, 15.0f};
    return s;
}

void ExpectSameMatrix(const Matrix34& drawn, const Matrix34& simulated, const char* what) {
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(drawn.m[r][c], simulated.m[r][c]) << what << " " << r << c;
}

// The drawn spheres stand where the simulated ones do.
void ExpectSpheresFollow(const Mover& b) {
    for (int32_t i = 0; i < 3 * b.m_sphereCount; ++i)
        EXPECT_NEAR(b.m_drawnSpheres[i], b.m_worldSpheres[i], 1e-3f) << "sphere value " << i;
}

// Out of a network game each frame draws the plunger, the arms, the head and the dish where the
// simulation has them, tick after tick, and their drawn spheres with them.
TEST_F(MovingBuildingsTest, TheDrawnPartsFollowTheSimulatedOnes) {
    Pump pumpPrototype(kExtents, 200.0f, OneSphereEach(8), JointedPumpSet(), PumpTree());
    Pump pump(&pumpPrototype);
    Stand(pump);
    pump.m_powerState = PowerBuilding::kRunning;
    const auto* base = static_cast<const ModelArt*>(pump.m_art);
    const ModelArt* plunger = base->m_firstChild;
    std::vector<int32_t> angles;
    for (int32_t tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(testing::Message() << "pump tick " << tick);
        ++gCurrentTick;
        pump.Move();
        pump.Draw();
        angles.push_back(pump.m_armAngle);
        ExpectSameMatrix(plunger->m_modelMatrix, pump.m_plungerMatrix, "plunger");
        const ModelArt* inner = plunger->m_next;
        for (int32_t arm = 0; arm < 3; ++arm, inner = inner->m_next) {
            ExpectSameMatrix(inner->m_modelMatrix, pump.m_innerMatrices[arm], "inner piece");
            ExpectSameMatrix(inner->m_firstChild->m_modelMatrix, pump.m_outerMatrix, "outer piece");
        }
        ExpectSpheresFollow(pump);
    }
    EXPECT_GT(std::set<int32_t>(angles.begin(), angles.end()).size(), 3u) << "the arms fold as it pumps";

    TurretModelSet dishSet = DishSet();
    dishSet.gunSpheres = 1;
    std::copy_n(JointedPumpSet().firstPivot, 3, dishSet.turretPivot);
    std::copy_n(JointedPumpSet().secondPivot, 3, dishSet.gunPivot);
    std::copy_n(JointedPumpSet().hinge1, 3, dishSet.hinge);
    Dish dishPrototype(kExtents, 200.0f, OneSphereEach(5), dishSet, DishTree());
    Dish dish(&dishPrototype);
    Stand(dish);
    dish.m_motionMode = 5; // the head turns and the dish nods
    dish.m_nextModeChange = gCurrentTick + 1000;
    const ModelArt* head = static_cast<const ModelArt*>(dish.m_art)->m_firstChild;
    for (int32_t tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(testing::Message() << "dish tick " << tick);
        ++gCurrentTick;
        dish.Move();
        dish.Draw();
        ExpectSameMatrix(head->m_modelMatrix, dish.m_headMatrix, "head");
        ExpectSameMatrix(head->m_firstChild->m_modelMatrix, dish.m_dishMatrix, "dish");
        ExpectSpheresFollow(dish);
    }
    EXPECT_NE(dish.m_headYaw, 0) << "the head turned";
    dish.Remove();
    pump.Remove();
}

int32_t Count(uint8_t kind) {
    int32_t n = 0;
    for (BasicObject* o = gPlayerTable[0]->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        n += o->m_kind == kind;
    return n;
}

// The kills side 1 has counted.
int32_t Kills() {
    int32_t n = 0;
    for (int32_t k : gPlayerTable[1]->m_stats.m_kills) n += k;
    return n;
}

// Destroyed, the building credits its killer, blows up with five more blasts, leaves a crater and
// flings its moving parts as wreck pieces: the energy building the inner piece of its first arm and
// the outer pieces of the other two, the dish its head and the dish. Its loss is spoken once, by its
// removal.
TEST_F(MovingBuildingsTest, ADestroyedBuildingBlowsUpFlingsItsPartsAndAnnouncesItsLossOnce) {
    MakeGround(0);
    Pump pumpPrototype(kExtents, 200.0f, nullptr, PlungerModelSet{}, PumpTree());
    Dish dishPrototype(kExtents, 200.0f, nullptr, TurretModelSet{}, DishTree());
    Pump pump(&pumpPrototype);
    Dish dish(&dishPrototype);
    Thing killer(kKindAITank, 0, 0, 0);
    killer.m_id = gPlayerTable[1]->NewObjectId();
    // The radii of the meshes of the pieces that fly, in the order they are thrown: the trees' inner
    // arm pieces are 30, the outer ones 25, the dish's head 40 and the dish 35.
    auto flung = [](const MovingStructure* building) {
        const auto* root = static_cast<const ModelArt*>(building->m_art);
        const ModelArt* first = root->m_firstChild;
        if (building->m_kind != kKindEnergyBuilding)
            return std::vector<float>{first->m_mesh->m_radius, first->m_firstChild->m_mesh->m_radius};
        const ModelArt* arm1 = first->m_next; // past the plunger
        const ModelArt* arm2 = arm1->m_next;
        return std::vector<float>{arm1->m_mesh->m_radius, arm2->m_firstChild->m_mesh->m_radius,
                                  arm2->m_next->m_firstChild->m_mesh->m_radius};
    };
    const int32_t cell = static_cast<int32_t>(kAt[0]) / 512; // the building's cell, both ways
    GameSounds sounds;
    // The two death sounds take turns by the tick: the even row on an even tick, the odd on an odd.
    struct Case {
        const char* name;
        MovingStructure* building;
        const int32_t* losses;
        int32_t tick;
        int32_t deathRow;
        std::vector<std::pair<int32_t, int32_t>> pieces; // bounces and wreck flags of each piece
    } cases[] = {
        {"energy building", &pump, &pump.m_losses, 1000, kSoundDeathEven, {{3, 0x17}, {3, 0x17}, {3, 0x17}}},
        {"dish", &dish, &dish.m_losses, 1001, kSoundDeathOdd, {{3, 0x17}, {0, 0x17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.building == &pump)
            Stand(pump);
        else
            Stand(dish);
        for (int32_t r = cell - 3; r <= cell + 3; ++r)
            for (int32_t col = cell - 3; col <= cell + 3; ++col) TerrainCellAt(col, r).light = 0;
        const std::vector<float> radii = flung(c.building);
        const int32_t kills = Kills();
        const int32_t blasts = Count(kKindExplosion);
        const std::vector<WreckDebris*> before = MadeBy<WreckDebris>(0);
        gCurrentTick = c.tick;
        sounds.Heard();
        c.building->m_hitPoints = 0;
        c.building->Die(&killer);
        c.building->Remove();
        EXPECT_EQ(*c.losses, 1) << "announced once";
        std::vector<std::string> deaths; // the death rows heard
        for (const std::string& heard : sounds.Heard())
            if (heard == gSoundList[kSoundDeathOdd].name || heard == gSoundList[kSoundDeathEven].name)
                deaths.push_back(heard);
        EXPECT_EQ(deaths, std::vector<std::string>{gSoundList[c.deathRow].name});
        EXPECT_EQ(Count(kKindExplosion) - blasts, 6) << "one blast and five more";
        EXPECT_EQ(Kills(), kills + 1) << "the killer's side counts the kill";
        std::vector<WreckDebris*> pieces = MadeBy<WreckDebris>(0);
        pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(before.size()));
        ASSERT_EQ(pieces.size(), c.pieces.size());
        EXPECT_EQ(TerrainCellAt(cell, cell).light, kCraterLight);
        EXPECT_EQ(TerrainCellAt(cell - 3, cell).light, 0) << "a crater of 1024";
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_NE(pieces[i]->Mesh(), nullptr);
            EXPECT_EQ(pieces[i]->Mesh()->m_radius, radii[i]) << "piece " << i;
            EXPECT_EQ(pieces[i]->m_bounces, c.pieces[i].first) << "piece " << i;
            EXPECT_EQ(pieces[i]->m_wreckFlags, c.pieces[i].second) << "piece " << i;
            EXPECT_EQ(pieces[i]->m_sourceId != 0, true);
        }
    }
}

// The moving-structure part of a record: the state byte, then the base record's id, position,
// roll, pitch and yaw, hit points, damage reduction and armour.
void WriteMovingStructurePart(SaveStream& s, const MovingStructure& b) {
    s.WriteChar(static_cast<char>(b.m_state));
    s.WriteLong(b.m_id);
    s.WriteFloatArray(b.m_position, 3);
    s.WriteShort(b.m_roll).WriteShort(b.m_pitch).WriteShort(b.m_yaw);
    s.WriteInt(b.m_hitPoints).WriteInt(b.m_damageReduction).WriteInt(b.m_armourLevel);
}

// The energy building's record is its power state and state time as two ints, then the moving
// structure's; the dish's its charge and capacity as two floats, then the same. Each building writes
// exactly that, and a building read from it takes the saved state with its moving parts at rest.
TEST_F(MovingBuildingsTest, EachBuildingsRecordIsItsStateThenTheMovingStructures) {
    Pump pumpPrototype(kExtents, 200.0f, OneSphereEach(8), JointedPumpSet(), PumpTree());
    Pump pump(&pumpPrototype);
    Stand(pump);
    pump.m_powerState = PowerBuilding::kStopping;
    pump.m_stateTime = gCurrentTick + 40;
    for (int32_t tick = 0; tick < 9; ++tick) {
        ++gCurrentTick;
        pump.Move();
    }
    ASSERT_NE(pump.m_pumpPhase, 0);
    pump.m_hitPoints = 345;
    pump.m_state = 0x1;
    const std::vector<uint8_t> pumpRecord = RecordOf([&](SaveStream& s) {
        s.WriteInt(PowerBuilding::kStopping).WriteInt(pump.m_stateTime);
        WriteMovingStructurePart(s, pump);
    });
    EXPECT_EQ(RecordOf([&](SaveStream& s) { pump.Save(s); }), pumpRecord);

    Pump loadedPump(&pumpPrototype);
    ASSERT_TRUE(LoadsWhole(pumpRecord, [&](SaveStream& s) { return loadedPump.Load(s); }));
    EXPECT_EQ(loadedPump.m_powerState, PowerBuilding::kStopping);
    EXPECT_EQ(loadedPump.m_stateTime, pump.m_stateTime);
    EXPECT_EQ(loadedPump.m_state, 0x1);
    EXPECT_EQ(loadedPump.m_id, pump.m_id);
    EXPECT_EQ(loadedPump.m_hitPoints, 345);
    EXPECT_EQ(loadedPump.m_pumpPhase, 0) << "the pump starts again from rest";
    EXPECT_EQ(loadedPump.m_armAngle, PowerBuilding::kRestArmAngle);
    EXPECT_EQ(loadedPump.m_drawnArmAngle, PowerBuilding::kRestArmAngle) << "drawn as it stands";

    TurretModelSet dishSet = DishSet();
    dishSet.gunSpheres = 1;
    Dish dishPrototype(kExtents, 200.0f, OneSphereEach(5), dishSet, DishTree());
    Dish dish(&dishPrototype);
    Stand(dish);
    dish.m_charge = 12.5f;
    dish.m_capacity = 40.0f;
    for (int32_t tick = 0; tick < 40; ++tick) {
        ++gCurrentTick;
        dish.HandleUniverseTick();
    }
    dish.m_hitPoints = 678;
    const std::vector<uint8_t> dishRecord = RecordOf([&](SaveStream& s) {
        s.WriteFloat(dish.m_charge).WriteFloat(40.0f);
        WriteMovingStructurePart(s, dish);
    });
    EXPECT_EQ(RecordOf([&](SaveStream& s) { dish.Save(s); }), dishRecord);

    Dish loadedDish(&dishPrototype);
    ASSERT_TRUE(LoadsWhole(dishRecord, [&](SaveStream& s) { return loadedDish.Load(s); }));
    EXPECT_EQ(loadedDish.m_charge, dish.m_charge);
    EXPECT_EQ(loadedDish.m_capacity, 40.0f);
    EXPECT_EQ(loadedDish.m_hitPoints, 678);
    EXPECT_EQ(loadedDish.m_motionMode, 0) << "its next motion is drawn at its first tick";
    EXPECT_EQ(loadedDish.m_nextModeChange, 0);
    EXPECT_EQ(loadedDish.m_headYaw, 0);
    EXPECT_EQ(loadedDish.m_elevation, KsatBuilding::kRestElevation);
    pump.Remove();
    dish.Remove();
}

// A unit that keeps the damage a falling building deals it.
class Victim : public Mover {
public:
    Victim() : Mover(kVictimExtents, 50.0f, nullptr, 0, nullptr) {
        m_kind = kKindAITank;
        m_flags |= kFlagUnit;
        m_hitPoints = 400;
    }
    void TakeHit(BasicObject* hitter, float, float, float, const float*) override {
        if (IsFallingUpgrade(hitter)) ++m_hits;
    }
    static constexpr float kVictimExtents[3] = {50, 50, 50};
    int32_t m_hits = 0;
};

BasicObject* CopyTallPump(const BasicObject* p) {
    return new PowerBuilding(static_cast<const PowerBuilding*>(p));
}

class FallingBuildingTest : public MovingBuildingsTest {
protected:
    void TearDown() override {
        citadel_scene::FreeCitadels();
        gGamePhase = 0;
        MovingBuildingsTest::TearDown();
    }
};

// A bought energy building falls to its slot raised by its own height (300 here): its fall is timed
// for that drop, and it crushes the unit standing under it.
TEST_F(FallingBuildingTest, ABoughtEnergyBuildingFallsToItsOwnHeightAndCrushesWhatItLandsOn) {
    constexpr float kTall[3] = {100, 300, 100};
    for (int16_t model = 0; model < citadel_scene::ModelsOf(kKindEnergyBuilding); ++model) {
        auto* p = new PowerBuilding(kTall, 600.0f, nullptr, PlungerModelSet{}, nullptr);
        p->m_hitPoints = 3000;
        ObjectBank::AddPrototype(kKindEnergyBuilding, model, p, CopyTallPump);
    }
    citadel_scene::FilePrototypes();
    citadel_scene::MakeCitadels(50000.0f, 50000.0f);
    auto& side = *static_cast<CitadelPlayer*>(gPlayerTable[0]);
    gGamePhase = 0;
    ASSERT_EQ(citadel_scene::gTable[0]->Capture(&side, 1), kCaptureDone);
    gGamePhase = kPhaseMission;
    side.SetMoney(10000000);
    ASSERT_EQ(citadel_scene::gTable[0]->InstallUpgrade(kUpgradeEnergyBuilding, -1), kInstallDone);
    Upgrade* item = nullptr;
    for (int32_t s = 1; s < citadel_scene::gTable[0]->m_slotCount && !item; ++s)
        item = citadel_scene::gTable[0]->m_slots[s];
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Carrier(), nullptr);
    BasicObject* building = item->m_structure;
    const float* slot = item->SlotPosition();

    Victim victim;
    victim.m_position[0] = slot[0];
    victim.m_position[1] = slot[1] + 50.0f;
    victim.m_position[2] = slot[2];
    victim.m_id = gPlayerTable[1]->NewObjectId();
    victim.UpdateCollisionShape();
    Register(&victim);

    bool released = false;
    for (int32_t n = 0; n < 4000 && item->m_state == Upgrade::kArriving; ++n) {
        citadel_scene::Tick();
        if (released || item->Carrier()) continue;
        released = true;
        const float drop = building->m_position[1] - (slot[1] + 300.0f);
        const int32_t ticks =
            std::max(1, static_cast<int32_t>(std::sqrt(std::max(0.0f, 2.0f * drop / 3.5f))));
        const int32_t groundTicks =
            static_cast<int32_t>(std::sqrt(2.0f * (building->m_position[1] - slot[1]) / 3.5f));
        ASSERT_NE(ticks, groundTicks) << "the case tells the two heights apart";
        EXPECT_EQ(item->m_fallDuration, ticks);
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(item->m_state, Upgrade::kInstalled);
    EXPECT_FLOAT_EQ(building->m_position[1], slot[1] + 300.0f);
    EXPECT_GE(victim.m_hits, 1) << "the building landed on the unit";
    Unregister(&victim);
}

} // namespace
