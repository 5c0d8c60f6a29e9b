/*
 * Runs wreck pieces through the effects fixture tick by tick to check how they fly, land, break,
 * burn and blow up, then checks the registry and the cutter that supply their meshes. Piece tests
 * usually lay ground, launch through Piece, call Tick, and read the piece's fields or count what
 * MadeBy finds for side 1. Ground, view, tick counter and random index are shared state, so the
 * order in which they are set against Launch and Tick matters. The cutting test turns generated
 * text into a model and then into fragment records whose indices point into the registry.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectsFixture.h"
#include "frame/GameHeap.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/ParticleSpray.h"
#include "objects/SmokePuff.h"
#include "objects/WreckDebris.h"
#include "render/ModelArt.h"
#include "render/PockMarks.h"
#include "render/SdfParser.h"
#include "world/ObjectKinds.h"
#include "world/WreckModels.h"

using namespace effects;

namespace {

// A piece of the tanks' fragment (mesh radius 60, piece radius 48) launched for side 1.
WreckDebris* Piece(const float* at, const float* velocity, int32_t bounces, int32_t life, int32_t flags,
                   int32_t delay = 0) {
    // Start and Launch run before AddObject, so the piece has its mesh and motion before it joins
    // side 1. Callers keep the plain pointer and read it even after the piece has died, to see hit
    // points of 0.
    auto* piece = static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, 0));
    piece->Start(WreckModelMesh(0), nullptr, 0);
    piece->Launch(gPlayerTable[1]->NewObjectId(), at, 0, 0, 0, velocity[0], velocity[1], velocity[2], bounces,
                  life, flags, 0, delay);
    gPlayerTable[1]->AddObject(piece);
    return piece;
}

const float kStill[3] = {0.0f, 0.0f, 0.0f};

} // namespace

using WreckDebrisTest = EffectsTest;

TEST_F(WreckDebrisTest, ALandedPieceNobodySeesGoesSilently) {
    MakeGround(0);
    const float at[3] = {40000.0f, 0.0f, 40000.0f};
    // The flags ask for both an explosion and a crater, so their absence below must come from the
    // piece being out of view. With a life of 500, a single tick cannot have used it up.
    WreckDebris* piece = Piece(at, kStill, 0, 500, kWreckExplodes | kWreckCrater);
    EXPECT_EQ(piece->m_radius, 48.0f);
    EXPECT_EQ(piece->m_hitPoints, 40);
    SetSeen(false);
    Tick();
    EXPECT_EQ(piece->m_hitPoints, 0);
    EXPECT_TRUE(MadeBy<Explosion>(1).empty());
    // 40000 / 512 is 78.1, so the piece lies in cell 78 on both axes.
    EXPECT_NE(TerrainCellAt(78, 78).light, kCraterLight);
}

TEST_F(WreckDebrisTest, ARuinInViewBurnsAndBlowsUpWhenItsLifeIsOverLeavingACrater) {
    MakeGround(0);
    const float at[3] = {40000.0f, 0.0f, 40000.0f};
    const FragmentRecord rubble[1] = {{0, {0, 100, 0}, 0, 0, 0, 0.0f, 1}};
    WreckDebris* ruin = Piece(at, kStill, 0, 75, 0x06b2);
    ruin->SetSource(1, rubble, -1, 0.0f, 20.0f, 0.0f);
    // A life of 75 lasts through 75 ticks; the next one ends it.
    Tick(75);
    EXPECT_GT(ruin->m_hitPoints, 0);
    // Blasts made up to now are counted first, so the final tick must add at least two of its own.
    const size_t smallBlasts = MadeBy<Explosion>(1).size();
    Tick();
    EXPECT_EQ(ruin->m_hitPoints, 0);
    EXPECT_GE(MadeBy<Explosion>(1).size(), smallBlasts + 2); // its death blast and one more
    // The ruin was added to the same side, so a count of 1 also shows that the dead ruin is no
    // longer counted.
    EXPECT_EQ(MadeBy<WreckDebris>(1).size(), 1u);            // the rubble thrown
    EXPECT_EQ(TerrainCellAt(78, 78).light, kCraterLight);

    // One that goes out of view before is simply removed.
    WreckDebris* unseen = Piece(at, kStill, 0, 75, 0x06b2);
    // Ten of its 75 ticks have passed, so the death on the eleventh comes from the lost view and
    // not from age.
    Tick(10);
    SetSeen(false);
    Tick();
    EXPECT_EQ(unseen->m_hitPoints, 0);
}

TEST_F(WreckDebrisTest, APieceBouncesOnGroundAndSinksInWater) {
    for (uint8_t ground : {uint8_t{0}, uint8_t{kTerrainLiquidA}}) {
        MakeGround(ground);
        const float at[3] = {40000.0f, 600.0f, 40000.0f};
        const float down[3] = {0.0f, -20.0f, 0.0f};
        WreckDebris* piece = Piece(at, down, 3, 100, kWreckAirborne | kWreckNoFire | kWreckNoSmoke);
        int32_t bounces = 0;
        // m_bounces counts down from 3, so a bounce shows as a mismatch with 3 - bounces. The cap
        // of 400 ticks ends the loop for a piece that never lands, and the check after it then
        // fails.
        for (int32_t t = 0; t < 400 && (piece->m_wreckFlags & kWreckAirborne); ++t) {
            const float vy = piece->m_velocity[1] - 4.0f; // after this tick's gravity
            // Saved before the tick because the first bounce takes its sideways kick from the
            // table entry at this index; an earlier draw in the same tick would shift it.
            const int32_t start = gRandomIndex;
            Tick();
            if (piece->m_bounces != 3 - bounces) {
                ++bounces;
                // A bounce turns the fall round and keeps a quarter of its speed: falling at -72,
                // the piece leaves at 18.
                EXPECT_EQ(piece->m_velocity[1], vy * -0.25f);
                // Only the first bounce compares the x speed, as for later ones both sides come to
                // 0. The product is truncated before 5 is taken off: a table value of 0.73 gives 7
                // - 5 = 2.
                EXPECT_EQ(piece->m_velocity[0] - (bounces == 1 ? 0.0f : piece->m_velocity[0]),
                          bounces == 1
                              ? static_cast<float>(static_cast<int32_t>(10 * gRandomTable[start]) - 5)
                              : 0.0f);
            }
        }
        EXPECT_EQ(piece->m_wreckFlags & kWreckAirborne, 0);
        if (ground == 0) {
            EXPECT_EQ(bounces, 3);
            EXPECT_TRUE(MadeBy<ParticleSpray>(1).empty());
        } else {
            EXPECT_EQ(bounces, 0); // no bounce in water: a splash, once, and it sinks
            EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), 1u);
            EXPECT_LE(piece->m_position[1], 0.33f * 48.0f);
        }
        // The next pass lays new ground and counts sprays for the same side, so the piece, its
        // sprays and the old grid have to go first.
        piece->Remove();
        for (ParticleSpray* s : MadeBy<ParticleSpray>(1)) s->Remove();
        FreeTerrainGrid();
        gTerrainCells = nullptr;
    }
}

TEST_F(WreckDebrisTest, APieceLandingOnSteepGroundDiesOnItsNextTickAndAFireIsLitOnFlatGround) {
    MakeGround(0);
    // Columns past 30 rise by 600 each, so column 39 stands at 5400. Rows from 100 on keep the
    // ground MakeGround laid, and z = 60000 falls in row 117, which gives the second piece its
    // flat landing.
    for (int32_t column = 0; column < kTerrainSize; ++column)
        for (int32_t row = 0; row < 100; ++row)
            TerrainCellAt(column, row).height = static_cast<int16_t>(column < 30 ? 0 : 600 * (column - 30));
    const float steepAt[3] = {20000.0f, 9000.0f, 20000.0f}; // column 39: 600 up a 512-unit cell
    const float flatAt[3] = {20000.0f, 600.0f, 60000.0f};
    const float down[3] = {0.0f, -30.0f, 0.0f};
    WreckDebris* steep =
        Piece(steepAt, down, 0, 1000, kWreckAirborne | kWreckLifeFromLanding | kWreckNoSmoke);
    WreckDebris* flat = Piece(flatAt, down, 0, 1000, kWreckAirborne | kWreckLifeFromLanding | kWreckNoSmoke);
    // Both loops share this counter, so the two falls together get about 400 ticks. The flat piece
    // is ticked along with the steep one and has only 600 units to fall against some 3600.
    int32_t t = 0;
    while ((steep->m_wreckFlags & kWreckAirborne) && t++ < 400) Tick();
    ASSERT_EQ(steep->m_wreckFlags & kWreckAirborne, 0);
    // Landing on the slope cuts the life of 1000 down to 1, which the next tick uses up.
    EXPECT_EQ(steep->m_life, 1);
    Tick();
    EXPECT_EQ(steep->m_hitPoints, 0);
    while ((flat->m_wreckFlags & kWreckAirborne) && t++ < 400) Tick();
    EXPECT_GT(flat->m_hitPoints, 0);
    ASSERT_NE(flat->m_ownFire, nullptr);
    // The fire's size follows the piece's radius of 48: half of it wide and 0.8 of it, 38.4, high.
    EXPECT_EQ(flat->m_ownFire->m_width, 24.0f);
    EXPECT_EQ(flat->m_ownFire->m_height, 0.8f * 48.0f);
    // Copied out before Remove, so the fire can be checked without going through the removed
    // piece.
    FireEffect* fire = flat->m_ownFire;
    flat->Remove();
    Tick();
    EXPECT_EQ(fire->m_hitPoints, 0); // put out with its piece
}

TEST_F(WreckDebrisTest, AirbornePiecesBreakOnGroundObjectsAndFragileOnesOnAnything) {
    const float at[3] = {40000.0f, 2000.0f, 40000.0f};
    Target tank(kKindAITank, 2, 40000.0f, 40000.0f);
    Target shot(kKindLaserShot, 2, 40000.0f, 40000.0f);
    shot.m_flags |= kFlagSecondLayer;
    WreckDebris* flying = Piece(at, kStill, 0, 100, kWreckAirborne);
    // TakeHit is called directly, without a tick, so no movement or landing can play a part in the
    // outcome.
    flying->TakeHit(&shot, 0, 0, 0, nullptr);
    EXPECT_GT(flying->m_hitPoints, 0); // a second-layer hitter does not break it
    flying->TakeHit(&tank, 0, 0, 0, nullptr);
    EXPECT_EQ(flying->m_hitPoints, 0);

    // This piece is not airborne, so the rule checked above cannot be what breaks it. It starts
    // with 10 hit points where an ordinary piece has 40.
    WreckDebris* fragile = Piece(at, kStill, 0, 100, kWreckFragile);
    EXPECT_EQ(fragile->m_hitPoints, 10);
    fragile->TakeHit(&tank, 0, 0, 0, nullptr);
    EXPECT_EQ(fragile->m_hitPoints, 0);

    WreckDebris* hardened = Piece(at, kStill, 0, 100, kWreckHardened);
    hardened->TakeHit(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(hardened->m_hitPoints, 40);
}

TEST_F(WreckDebrisTest, AFallingAircraftRollsSpeedsUpAndWhinesHigherTheHigherItIs) {
    MakeGround(0);
    const float at[3] = {40000.0f, 5000.0f, 40000.0f};
    const float ahead[3] = {0.0f, 0.0f, 10.0f};
    // Set before the launch because the pitch spin changes on even ticks: -1 after tick 2, still
    // -1 after tick 3, -2 after tick 4.
    gCurrentTick = 2;
    WreckDebris* plane = Piece(at, ahead, 0, 100, kWreckAirborne | kWreckFallingAircraft | kWreckNoSmoke);
    // The launch itself sets the roll, before a tick has run. Either direction may come up, so
    // both signs pass.
    EXPECT_TRUE(plane->m_rollSpin == 2 || plane->m_rollSpin == -2);
    Tick(); // tick 2, even: the pitch spin grows away from zero
    // The aircraft loses 0.5 of vertical speed in the tick, where an ordinary piece loses 4, and
    // gains 0.5 forwards.
    EXPECT_EQ(plane->m_velocity[1], -0.5f);
    EXPECT_EQ(plane->m_velocity[2], 10.5f);
    EXPECT_EQ(plane->m_pitchSpin, -1);
    Tick(); // odd
    EXPECT_EQ(plane->m_pitchSpin, -1);
    Tick();
    EXPECT_EQ(plane->m_pitchSpin, -2);
    // The cases fit 1 + height / 1500 held between 1 and 3: a height of 1500 gives 2, while 8000
    // would give 6.3 and is cut to 3.
    struct Case {
        float height, pitch;
    } cases[] = {{-50.0f, 1.0f}, {0.0f, 1.0f}, {1500.0f, 2.0f}, {3000.0f, 3.0f}, {8000.0f, 3.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AircraftWhinePitch(c.height), c.pitch) << c.height;
}

TEST_F(WreckDebrisTest, ADelayedBlastWaitsThenThrowsThePieceUpWithAnExplosion) {
    MakeGround(0);
    const float at[3] = {40000.0f, 0.0f, 40000.0f};
    const float up[3] = {0.0f, 40.0f, 0.0f}; // the speed it is thrown up with when its blast comes
    // Launched without the airborne flag, the piece stays down with its upward speed in store
    // until the delay of 30 ticks has run out.
    WreckDebris* piece = Piece(at, up, 0, 500, kWreckDelayedBlast | kWreckNoSmoke | kWreckNoFire, 30);
    Tick(30); // ticks 0 to 29
    EXPECT_EQ(piece->m_wreckFlags & kWreckAirborne, 0);
    EXPECT_TRUE(MadeBy<Explosion>(1).empty());
    Tick();
    EXPECT_EQ(piece->m_wreckFlags & (kWreckAirborne | kWreckDelayedBlast), kWreckAirborne);
    // The tick of the blast also moves the piece: 40 less 4 for gravity lifts it from 0 to 36.
    EXPECT_EQ(piece->m_position[1], 36.0f);
    EXPECT_EQ(MadeBy<Explosion>(1).size(), 1u);
}

TEST_F(WreckDebrisTest, TheRegistryDoublesPastThirtySixAndRefusesMeshesNoPieceHolds) {
    // The loop expects numbers from 0, so the table must be set up first. Eighty entries pass 36
    // and then 72, which makes it double twice.
    InitWreckModelTable();
    for (int32_t i = 0; i < 80; ++i) EXPECT_EQ(RegisterWreckModel(FragmentNode(10.0f + i), 0), i);
    EXPECT_EQ(WreckModelCount(), 80);
    EXPECT_FLOAT_EQ(WreckModelMesh(37)->m_radius, 47.0f); // numbers stay valid through the growth
    EXPECT_EQ(WreckSizeClass(79), 0);
    EXPECT_EQ(WreckSizeClass(80), -1);
    EXPECT_EQ(WreckModelMesh(-1), nullptr);
    EXPECT_EQ(RegisterWreckModel(FragmentNode(5.0f), 3), -1); // 97 vertices or faces: no class
    // The refused mesh used up no number.
    EXPECT_EQ(WreckModelCount(), 80);
}

namespace {

// A wreck model file of n boxes side by side, each of the given vertex count along a strip.
std::string WreckFile(int32_t meshes, int32_t verticesEach) {
    // Vertex k of box m lies at x = 1000 * m + k, so boxes stay apart and a box's points all
    // differ. A fan over n points has n - 2 triangles: 12 points give 10 triangles, written as 30
    // vertex lines.
    std::string s =
        "SDFVersion 1.0\nDefine TexArray skin {\n  # TexControl {\n    fileName _side.tga\n  }\n}\n";
    for (int32_t m = 0; m < meshes; ++m) {
        const std::string n = std::to_string(m);
        s += "Define Group part" + n + " {\n  Define Model part" + n +
             " {\n    Use TexArray skin\n    Surface {\n      TexIndex 0\n      Triangles {\n        "
             "vertexList {\n"
             "          format { texturedVertices }\n          vertices {\n";
        // A fan of triangles over a strip of distinct points: about one new vertex a triangle.
        for (int32_t t = 0; t + 2 < verticesEach; ++t)
            for (int32_t k : {0, t + 1, t + 2}) {
                char line[128];
                std::snprintf(line, sizeof line, "            { %d.0 %d.0 %d.0 0.0 0.0 }\n", 1000 * m + k,
                              k % 7, k % 3);
                s += line;
            }
        s += "          }\n        }\n      }\n    }\n  }\n}\n";
    }
    return s;
}

} // namespace

TEST_F(WreckDebrisTest, AWreckModelIsCutIntoCentredFragmentsOfTwentyAtMost) {
    InitWreckModelTable();
    // A piece of 97 vertices fits no size class, so the second case yields no fragments at all;
    // the third has one piece more than the limit.
    struct Case {
        const char* what;
        int32_t meshes, vertices;
        int32_t fragments;
    } cases[] = {
        {"three small pieces", 3, 12, 3}, {"a piece too large", 2, 97, 0}, {"twenty-one pieces", 21, 8, 20}};
    for (const Case& c : cases) {
        const std::string text = WreckFile(c.meshes, c.vertices);
        auto* root = new ModelArt("shot");
        ASSERT_EQ(ParseSDFText("models2\\pwrkwrk.sdf", text.data(), text.size(), root), SdfStatus::kRead)
            << c.what;
        // Models from earlier cases stay registered, so indices are compared from this count: the
        // third case starts at 3, as the second adds none.
        const int32_t before = WreckModelCount();
        const float offset[3] = {100.0f, 0.0f, 0.0f};
        // Starts at a value no case expects, so a count left unwritten fails even where the answer
        // is 0.
        int32_t count = -1;
        FragmentRecord* records = nullptr;
        CutWreckModel(root, offset, &count, &records);
        EXPECT_EQ(count, c.fragments) << c.what;
        EXPECT_EQ(WreckModelCount() - before, c.fragments) << c.what;
        for (int32_t i = 0; i < count; ++i) {
            const FragmentRecord& r = records[i];
            EXPECT_EQ(r.m_wreckIndex, before + i);
            EXPECT_EQ(r.m_fling, 1);
            EXPECT_EQ(r.m_scale, 0.0f);
            // Each fragment sits at its box's middle, moved by the model's offset; its mesh round 0. The
            // file's groups come last first, and the file's x is the world's -x.
            float lo[3], hi[3];
            WreckModelMesh(r.m_wreckIndex)->GetBox(lo, hi);
            EXPECT_FLOAT_EQ(lo[0] + hi[0], 0.0f);
            // With three groups, fragment 0 is group 2: its x runs from 2000 to 2011, the middle
            // 2005.5 is negated and the offset of 100 taken off, giving -2105.5. With 21 groups
            // the reversed order makes group 0 the one left out.
            const int32_t group = c.meshes - 1 - i;
            EXPECT_FLOAT_EQ(r.m_position[0] + 100.0f, -(1000.0f * group) - (c.vertices - 1) / 2.0f) << c.what;
        }
        // The record array belongs to the caller of CutWreckModel and is freed once the last
        // record has been read.
        GameFree(records);
    }
}
