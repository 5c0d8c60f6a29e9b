// Routines that read the shared random table or place objects for every machine of a network
// game: the order of their draws and where their objects land are part of the lock step. Each table
// counts the routine's own draws and those of the objects it starts (an explosion draws its look and
// its mirror, a debris chunk its mirror, a smoke puff its life, a wreck piece its spins); a particle
// spray reads the table through an index of its own and moves the shared one never.
#include <cstring>
#include <vector>

#include "WorldTestBase.h"
#include "frame/Display.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/ParticleSet.h"
#include "objects/ParticleSpray.h"
#include "objects/SmokePuff.h"
#include "objects/WreckDebris.h"
#include "render/FragmentRecord.h"
#include "render/ModelMesh.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

using namespace scenario;

namespace {

// The n-th value read after the index stood at start (the index wraps before a read).
float TableAt(int32_t start, int32_t n) {
    // n counts from 0, so TableAt(start, 0) is the first value the routine under test will read.
    // This only peeks: the shared index stays where it is.
    return gRandomTable[(start + n) % kRandomTableSize];
}

// Adding the table size before the remainder keeps the result right when the index has wrapped and
// now stands below start. It holds for fewer draws than the table has entries; one full lap would
// read as 0.
int32_t DrawsSince(int32_t start) {
    return (gRandomIndex - start + kRandomTableSize) % kRandomTableSize;
}

// Files a default-made object as variant 0 of its kind, with the function that copies it. The
// routines under test take their objects from the bank, so a test has to file each kind it expects
// to be made before it calls them. The tests do not delete the prototype themselves.
template <typename T> void FilePrototype(uint8_t kind) {
    ObjectBank::AddPrototype(kind, 0, new T(), CopyOf<T>);
}

// The side's other movers of a class in the order they were made.
template <typename T> std::vector<T*> MadeBy(int32_t side) {
    std::vector<T*> made;
    // The side's list runs from the newest object to the oldest, so each match goes in at the
    // front of the vector. Tests index the result by order of making: after Explode, element 0 is
    // the main blast and the extra ones follow.
    for (BasicObject* o = gPlayerTable[side]->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        if (auto* t = dynamic_cast<T*>(o)) made.insert(made.begin(), t);
    return made;
}

// MadeBy looks through the whole list of a side, so each case has to delete what it made before
// the next one counts. Working from the vector means the list is not being walked while its
// objects go.
template <typename T> void DeleteAll(const std::vector<T*>& objects) {
    for (T* o : objects) delete o;
}

// A live tank of the given side standing at (6000, 300, 7000), in no list.
class Subject : public Thing {
public:
    Subject(int32_t side, float radius) : Thing(kKindAITank, 0, 6000.0f, 7000.0f, radius) {
        m_position[1] = 300.0f;
        // The side sits in the low six bits and the object's number above them: side 2 gives 5 x
        // 64 + 2 = 322. What the object starts lands in that side's list, which is why the tests
        // pass the same side to MadeBy.
        m_id = (5 << 6) | side;
        // One hit point keeps it alive, for a dead object makes no particle spray.
        m_hitPoints = 1;
    }
};

void SetSeen(bool seen) {
    // The grid is filled byte by byte, so seen means 1 in every byte. The effect routines make
    // nothing and draw nothing where the grid says nobody sees the place.
    std::memset(gVisibilityGrid, seen ? 1 : 0, sizeof gVisibilityGrid);
}

// Restores the two effect switches a test turns off.
struct EffectSwitches {
    // This runs with the fixture's destruction, so the switches come back on even when a failed
    // ASSERT leaves a test in the middle of its cases.
    ~EffectSwitches() {
        gSmokePuffs = 1;
        gDebrisOn = 1;
    }
};

} // namespace

// Each test starts with the whole world seen and ends with it unseen and without terrain. The base
// fixture is set up first and torn down last, so the steps here run while its world still stands.
class LockStepDrawsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetSeen(true);
    }
    void TearDown() override {
        SetSeen(false);
        FreeTerrainGrid();
        // The pointer is cleared by hand after the grid is freed, so nothing later can reach the
        // old cells through it. Tests that build a new ground for each case do the same pair of
        // steps at the end of each case.
        gTerrainCells = nullptr;
        WorldTest::TearDown();
    }
    // A flat world of the given cell flags.
    void MakeGround(uint8_t flags) {
        // ASSERT_TRUE leaves by a plain return, so this helper has to return void. Only the flags
        // are written here; the heights stay as NewTerrainGrid leaves them, and the tests that use
        // this ground expect it at height 0.
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].flags = flags;
    }
    EffectSwitches m_switches;
};

TEST_F(LockStepDrawsTest, ExplodeDrawsTwoForEachBlastAndThreeCornerSignsPerExtraOne) {
    FilePrototype<Explosion>(kKindExplosion);
    struct Case {
        int32_t start;
        int32_t count;
    } cases[] = {{10, 0}, {10, 1}, {200, 3}, {1020, 2}}; // the last wraps round the table
    for (const Case& c : cases) {
        Subject thing(2, 80.0f);
        // Setting the index by hand fixes which values are read. With start 1020 and two extra
        // blasts, 2 + 5 x 2 = 12 values are drawn, enough to run over the end of the table.
        gRandomIndex = c.start;
        thing.Explode(4, c.count, -1);
        // Each blast: its look, then its mirror; the extra ones after their corner signs.
        EXPECT_EQ(DrawsSince(c.start), 2 + 5 * c.count) << c.start;
        const std::vector<Explosion*> blasts = MadeBy<Explosion>(2);
        ASSERT_EQ(blasts.size(), size_t(1 + c.count));
        EXPECT_EQ(blasts[0]->m_position[0], 6000.0f);
        EXPECT_EQ(blasts[0]->m_position[1], 300.0f);
        EXPECT_EQ(blasts[0]->m_position[2], 7000.0f);
        EXPECT_EQ(blasts[0]->m_radius, 80.0f); // both sizes twice the radius
        for (int32_t n = 0; n < c.count; ++n) {
            const Explosion* e = blasts[1 + n];
            for (int axis = 0; axis < 3; ++axis) {
                // The main blast takes values 0 and 1, and extra blast n starts at 2 + 5n: three
                // signs for x, y and z, then its look and mirror. For n = 1 the signs are values
                // 7, 8 and 9. Doubling and truncating gives 0 below 0.5, for minus, and 1 from
                // there on, for plus; the offset of 40 is half the radius of 80.
                const bool plus = static_cast<int32_t>(2.0f * TableAt(c.start, 2 + 5 * n + axis)) != 0;
                EXPECT_EQ(e->m_position[axis], thing.m_position[axis] + (plus ? 40.0f : -40.0f))
                    << c.start << " blast " << n << " axis " << axis;
            }
            EXPECT_EQ(e->m_radius, 60.0f); // sizes 1.5 x the radius
            EXPECT_EQ(e->m_sourceKind, kKindAITank);
        }
        DeleteAll(blasts);
    }

    // Dying draws the number of extra blasts first: one or two, then the blasts.
    for (int32_t start : {0, 1, 2, 3, 4, 5}) {
        Subject thing(2, 80.0f);
        gRandomIndex = start;
        // The count is 1 for a value below 0.5 and 2 otherwise, which makes 8 or 13 draws for the
        // whole death.
        const int32_t extra = 1 + static_cast<int32_t>(2.0f * TableAt(start, 0));
        thing.Die(nullptr);
        EXPECT_EQ(DrawsSince(start), 1 + 2 + 5 * extra);
        const std::vector<Explosion*> blasts = MadeBy<Explosion>(2);
        ASSERT_EQ(blasts.size(), size_t(1 + extra));
        // Value 0 was the count and values 1 and 2 belong to the main blast, so the x sign of the
        // first extra blast is value 3.
        const bool plusX = static_cast<int32_t>(2.0f * TableAt(start, 3)) != 0;
        EXPECT_EQ(blasts[1]->m_position[0], plusX ? 6040.0f : 5960.0f);
        DeleteAll(blasts);
    }
}

TEST_F(LockStepDrawsTest, SpawnDebrisStartsAChunkFromEveryStepthVertex) {
    FilePrototype<DebrisChunk>(kKindDebrisChunk);
    float vertices[7][3] = {{10, 0, 0},  {0, 20, 0},  {0, 0, 30}, {-40, 0, 0},
                            {0, -50, 0}, {0, 0, -60}, {5, 5, 5}};
    ModelMesh mesh;
    // The mesh points into the local array, which therefore has to live as long as the mesh is
    // used.
    mesh.m_vertices = &vertices[0][0];
    mesh.m_vertexCount = 7;
    // Turned a quarter to the right, at the thing's position: model (x, y, z) lies at world
    // (6000 + z, 300 + y, 7000 - x).
    const float world[7][3] = {{6000, 300, 6990}, {6000, 320, 7000}, {6030, 300, 7000}, {6000, 300, 7040},
                               {6000, 250, 7000}, {5940, 300, 7000}, {6005, 305, 6995}};
    struct Case {
        const char* what;
        int32_t step;
        int32_t life;
        bool debrisOn, seen;
        // Size follows the vertex number and bounces follow the chunk number: size is 100 + 25 x
        // (vertex mod 4), bounces are chunk mod 3. With a step of 3 the second chunk comes from
        // vertex 3, so it has size 175 and 1 bounce. Of a life of 0x1ffff only the low 16 bits
        // count, 0xffff, which is -1 and leaves the lives at 0.
        std::vector<int32_t> vertices; // the chunks, in the order made
        std::vector<int32_t> sizes, bounces, lives;
    } cases[] = {
        {"every vertex",
         1,
         -1,
         true,
         true,
         {0, 1, 2, 3, 4, 5, 6},
         {100, 125, 150, 175, 100, 125, 150},
         {0, 1, 2, 0, 1, 2, 0},
         {0, 0, 0, 0, 0, 0, 0}},
        {"every third, odd chunks keep a life of 90",
         3,
         90,
         true,
         true,
         {0, 3, 6},
         {100, 175, 150},
         {0, 1, 2},
         {0, 90, 0}},
        {"a life of -1 as 16 bits sets none",
         2,
         0x1ffff,
         true,
         true,
         {0, 2, 4, 6},
         {100, 150, 100, 150},
         {0, 1, 2, 0},
         {0, 0, 0, 0}},
        {"a step past the end", 8, 5, true, true, {0}, {100}, {0}, {0}},
        {"debris switched off", 1, -1, false, true, {}, {}, {}, {}},
        {"nobody sees it", 1, -1, true, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Subject thing(3, 40.0f); // velocity scale 20 / 40
        Matrix34 pose;
        MakePoseMatrix(&pose, 512, 0, 0, thing.m_position);
        gDebrisOn = c.debrisOn;
        SetSeen(c.seen);
        // The index carries on from the last case instead of being set, since only the number of
        // draws matters here and not the values.
        const int32_t start = gRandomIndex;
        thing.SpawnDebris(&mesh, &pose, 1.0f, 2.0f, 3.0f, c.step, c.life);
        // Each chunk: its metal look, then its mirror.
        EXPECT_EQ(DrawsSince(start), 2 * static_cast<int32_t>(c.vertices.size())) << c.what;
        const std::vector<DebrisChunk*> chunks = MadeBy<DebrisChunk>(3);
        ASSERT_EQ(chunks.size(), c.vertices.size()) << c.what;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const DebrisChunk* chunk = chunks[k];
            const float* w = world[c.vertices[k]];
            const float speed[3] = {1.0f, 2.0f, 3.0f};
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(chunk->m_position[axis], w[axis]) << c.what << " chunk " << k;
                // Chunks fly outward from the thing's position, faster the further out they start,
                // with the given speed added. The scale of 0.5 is the 20 / 40 above: vertex 3 lies
                // 40 further along z, so its z speed is 0.5 x 40 + 3 = 23.
                EXPECT_EQ(chunk->m_velocity[axis], 0.5f * (w[axis] - thing.m_position[axis]) + speed[axis])
                    << c.what << " chunk " << k;
            }
            EXPECT_EQ(chunk->m_radius, 0.5f * static_cast<float>(c.sizes[k])) << c.what << " chunk " << k;
            EXPECT_EQ(chunk->m_bounces, c.bounces[k]) << c.what << " chunk " << k;
            EXPECT_EQ(chunk->m_life, c.lives[k]) << c.what << " chunk " << k;
            EXPECT_EQ(chunk->m_ownerId, thing.m_id);
        }
        DeleteAll(chunks);
    }
}

TEST_F(LockStepDrawsTest, SpawnSmokePuffDrawsForAChanceAndThePuffsLife) {
    FilePrototype<SmokePuff>(kKindSmokePuff);
    // The chance divisor 1000 misses unless the value drawn is below 0.001.
    int32_t start = 0;
    while (TableAt(start, 0) < 0.001f) ++start;
    struct Case {
        const char* what;
        float x, y, z;
        // A divisor of 0 skips the chance and its draw, leaving only the puff's life. Otherwise
        // one value is drawn and the puff is made when divisor x value is below 1, so a divisor of
        // 1 lets each value below 1 through but still costs its draw.
        int32_t divisor;
        bool smokeOn, seen;
        // The switch, the view, the height and the distance from the edge are looked at before the
        // chance, so a refusal there draws 0 values. A missed chance has drawn 1. Moving one of
        // those tests behind the chance would change the draws.
        int32_t made, draws;
    } cases[] = {
        {"no chance asked", 5000, 0, 5000, 0, true, true, 1, 1},
        {"a chance of one in one", 5000, 0, 5000, 1, true, true, 1, 2},
        {"a chance missed", 5000, 0, 5000, 1000, true, true, 0, 1},
        {"smoke switched off", 5000, 0, 5000, 1, false, true, 0, 0},
        {"nobody sees it", 5000, 0, 5000, 1, true, false, 0, 0},
        {"lowest height", 5000, -30000, 5000, 1, true, true, 1, 2},
        {"too high", 5000, 30001, 5000, 1, true, true, 0, 0},
        {"twice the radius from the edge", 100, 0, kWorldUnits - 100, 1, true, true, 1, 2},
        {"nearer the edge", 5000, 0, 99, 1, true, true, 0, 0},
        {"nearer the far edge", kWorldUnits - 99, 0, 5000, 1, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        Subject thing(1, 50.0f);
        gSmokePuffs = c.smokeOn;
        SetSeen(c.seen);
        // Each case starts at the same place, the one picked above so that a divisor of 1000
        // misses.
        gRandomIndex = start;
        const float point[3] = {c.x, c.y, c.z};
        EXPECT_EQ(thing.SpawnSmokePuff(point, c.divisor, &kSmokeSets[kSmokeA]), c.made) << c.what;
        EXPECT_EQ(DrawsSince(start), c.draws) << c.what;
        const std::vector<SmokePuff*> puffs = MadeBy<SmokePuff>(1);
        ASSERT_EQ(puffs.size(), size_t(c.made)) << c.what;
        for (SmokePuff* puff : puffs) {
            EXPECT_EQ(puff->m_position[0], c.x);
            EXPECT_EQ(puff->m_position[2], c.z);
            // Set A lives 50 to 69 ticks, by the last value drawn.
            EXPECT_EQ(puff->m_life, 50 + static_cast<int32_t>(20.0f * TableAt(start, c.draws - 1)));
        }
        DeleteAll(puffs);
    }
}

TEST_F(LockStepDrawsTest, SmokeDriftsOnEvenTicksWithARiseAndTwoDrifts) {
    FilePrototype<SmokePuff>(kKindSmokePuff);
    struct Case {
        const char* what;
        SmokeSet set;
        int32_t tick;
        int32_t draws;
    } cases[] = {
        {"rise and drift", kSmokeA, 2, 3},
        {"an odd tick stands still", kSmokeA, 3, 0},
        {"rise alone", kSmokeB, 4, 1},
        {"neither", kSmokeF, 4, 0},
    };
    for (const Case& c : cases) {
        Subject thing(1, 50.0f);
        // The puff is made on the tick before the one it is handled on, so it is one tick old when
        // it moves.
        gCurrentTick = c.tick - 1;
        const float point[3] = {5000.0f, 100.0f, 5000.0f};
        ASSERT_EQ(thing.SpawnSmokePuff(point, 0, &kSmokeSets[c.set]), 1) << c.what;
        SmokePuff* puff = MadeBy<SmokePuff>(1)[0];
        gCurrentTick = c.tick;
        // Start is taken after the puff was made, so the draw for its life is not counted; what
        // remains is the drift alone.
        const int32_t start = gRandomIndex;
        puff->HandleUniverseTick();
        EXPECT_EQ(DrawsSince(start), c.draws) << c.what;
        const SmokeParams& p = kSmokeSets[c.set];
        if (c.draws == 3) {
            // The three values are used in the order rise, x, z. Rise only lifts, while the drifts
            // are centred by taking off half: a drift of 10 would give whole steps from -5 to +4.
            EXPECT_EQ(puff->m_position[1], 100.0f + static_cast<int32_t>(p.rise * TableAt(start, 0)));
            EXPECT_EQ(puff->m_position[0],
                      5000.0f + static_cast<float>(static_cast<int32_t>(p.drift * TableAt(start, 1)) -
                                                   p.drift / 2));
            EXPECT_EQ(puff->m_position[2],
                      5000.0f + static_cast<float>(static_cast<int32_t>(p.drift * TableAt(start, 2)) -
                                                   p.drift / 2));
        }
        delete puff;
    }
}

TEST_F(LockStepDrawsTest, SpawnParticleSprayKeepsItsSizeFromTheEdgeAndTheSharedIndex) {
    FilePrototype<ParticleSpray>(kKindParticleSpray);
    const SprayParams params{0, 0.1f, 0.2f, 0.0f, 0.1f, 0.0f, 360.0f, -90.0f, 0.0f, 20, 30, 10, 20, 5};
    struct Case {
        const char* what;
        float x;
        // The size is cut to 2048 first and the point must then lie at least that far from the
        // edge. A size of 2049 at x = 2048 is therefore accepted, while 2048 at x = 2047 is
        // refused.
        float size;
        bool seen;
        int32_t hitPoints;
        int32_t made;
    } cases[] = {
        {"its size from the edge", 100, 100, true, 1, 1},
        {"nearer", 99, 100, true, 1, 0},
        {"nearer the far edge", kWorldUnits - 99, 100, true, 1, 0},
        {"a size of 2048 is kept", 2047, 2048, true, 1, 0},
        {"a larger one becomes 2048", 2048, 2049, true, 1, 1},
        {"however large", 2048, 100000, true, 1, 1},
        {"nobody sees it", 5000, 100, false, 1, 0},
        {"a dead object makes none", 5000, 100, true, 0, 0},
    };
    for (const Case& c : cases) {
        Subject thing(4, 50.0f);
        thing.m_hitPoints = c.hitPoints;
        SetSeen(c.seen);
        const int32_t start = gRandomIndex;
        // This index belongs to the sprays and carries over from case to case, so each case
        // measures from where it finds it.
        const int32_t ownIndex = gParticleTableIndex;
        // The height of 40000 is beyond what a smoke puff accepts, and the spray is made all the
        // same.
        const float point[3] = {c.x, 40000.0f, 5000.0f}; // the height is not looked at
        const float velocity[3] = {0.0f, 1.0f, 0.0f};
        EXPECT_EQ(thing.SpawnParticleSpray(point, velocity, c.size, &params, 0, 0, 0), c.made) << c.what;
        EXPECT_EQ(DrawsSince(start), 0);
        // A spray that is made moves its own index on by 20, one that is refused by nothing. This
        // index wraps at three less than the table size, unlike the shared one.
        EXPECT_EQ(gParticleTableIndex, (ownIndex + 20 * c.made) % (kRandomTableSize - 3)) << c.what;
        const std::vector<ParticleSpray*> sprays = MadeBy<ParticleSpray>(4);
        ASSERT_EQ(sprays.size(), size_t(c.made)) << c.what;
        for (ParticleSpray* spray : sprays) EXPECT_EQ(spray->m_position[0], c.x);
        DeleteAll(sprays);
    }
}

TEST_F(LockStepDrawsTest, ImpactSprayDrawsTheCountAndSevenAChunkBesidesTheChunksOwn) {
    FilePrototype<DebrisChunk>(kKindDebrisChunk);
    FilePrototype<ParticleSpray>(kKindParticleSpray);
    struct Case {
        const char* what;
        int32_t maximum;
        uint8_t ground;
        bool seen;
        int32_t draws; // -1: one for the count and eight a chunk
    } cases[] = {
        {"a handful", 6, 0, true, -1},
        {"a maximum of 1 makes none", 1, 0, true, 1},
        {"into water: a splash instead", 6, kTerrainLiquidA, true, 1},
        {"nobody sees it", 6, 0, false, 0},
    };
    for (const Case& c : cases) {
        // The ground has to exist before the call, since its flags decide between chunks and a
        // splash. Each case gets a new grid, which is freed at its end.
        MakeGround(c.ground);
        SetSeen(c.seen);
        Subject shell(2, 15.0f);
        const int32_t start = 40;
        gRandomIndex = start;
        SpawnImpactSpray(&shell, c.maximum, 1.0f, 2.0f, 3.0f);
        const std::vector<DebrisChunk*> chunks = MadeBy<DebrisChunk>(2);
        // The count is the maximum times the first value, cut to a whole number. A maximum of 6
        // gives at most 5 chunks, and a maximum of 1 gives 0 for a value below 1, which is why
        // that case draws once and makes none.
        const int32_t count = static_cast<int32_t>(static_cast<float>(c.maximum) * TableAt(start, 0));
        if (c.draws >= 0) {
            EXPECT_EQ(DrawsSince(start), c.draws) << c.what;
            EXPECT_TRUE(chunks.empty()) << c.what;
        } else {
            ASSERT_GT(count, 1) << "the table gives too few chunks to show the bounces";
            EXPECT_EQ(DrawsSince(start), 1 + 8 * count) << c.what;
            ASSERT_EQ(static_cast<int32_t>(chunks.size()), count);
            for (int32_t i = 0; i < count; ++i) {
                const DebrisChunk* chunk = chunks[static_cast<size_t>(i)];
                // Value 0 is the count and each chunk takes the next eight, so chunk 1 starts at
                // value 9. Within a block, value 0 gives the size, 1 the x speed, 2 the rise and 4
                // the sign of the x speed.
                const int32_t at = 1 + 8 * i;
                EXPECT_EQ(chunk->m_bounces, i % 3 + 2); // 2, 3, 4, 2, ...
                // Sizes run from 20 to 59 in whole steps, and the radius is half the size.
                EXPECT_EQ(chunk->m_radius,
                          0.5f * static_cast<float>(static_cast<int32_t>(TableAt(start, at) * 40) + 20));
                float x = static_cast<float>(static_cast<int32_t>(TableAt(start, at + 1) * 12));
                if (static_cast<int32_t>(TableAt(start, at + 4) * 2) != 0) x = -x;
                // The x speed of 0 to 11, with its sign, is added to the speed handed to
                // SpawnImpactSpray. The y speed gets no sign: it is 10 to 51 plus the 2 passed in,
                // so these chunks start upward.
                EXPECT_EQ(chunk->m_velocity[0], x + 1.0f);
                EXPECT_EQ(chunk->m_velocity[1],
                          static_cast<float>(static_cast<int32_t>(TableAt(start, at + 2) * 42) + 10) + 2.0f);
                EXPECT_EQ(chunk->m_position[1],
                          2.0f); // the ground at 0, lifted by a fresh chunk's radius twice
                EXPECT_EQ(chunk->m_ownerId, shell.m_id);
            }
        }
        DeleteAll(chunks);
        DeleteAll(MadeBy<ParticleSpray>(2));
        FreeTerrainGrid();
        gTerrainCells = nullptr;
    }
}

TEST_F(LockStepDrawsTest, ChunkBouncesDrawNothingAndSplashesDrawTheSpraysYaw) {
    FilePrototype<DebrisChunk>(kKindDebrisChunk);
    FilePrototype<ParticleSpray>(kKindParticleSpray);
    for (uint8_t ground : {uint8_t{0}, uint8_t{kTerrainLiquidA}}) {
        MakeGround(ground);
        Subject thing(1, 50.0f);
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        const float at[3] = {5000.0f, 10.0f, 5000.0f};
        const int32_t start = gRandomIndex;
        // From height 10 a speed of -20 takes the chunk below the ground at 0 within one tick, so
        // a single call of HandleUniverseTick is enough to reach the bounce or the splash.
        chunk->StartRandom(thing.m_id, at, 0, 30.0f, 0.0f, -20.0f, 0.0f, 3, thing.m_id, kChunkSplashes);
        gPlayerTable[1]->AddObject(chunk);
        EXPECT_EQ(DrawsSince(start), 2); // its look and its mirror
        const int32_t before = gRandomIndex;
        gCurrentTick = 1;
        chunk->HandleUniverseTick(); // comes down below the ground
        // On dry ground the chunk uses up one of its 3 bounces and turns upward without reading
        // the table. On liquid it dies at once and leaves one spray, and the yaw of that spray is
        // the only draw.
        if (ground == 0) {
            EXPECT_EQ(DrawsSince(before), 0);
            EXPECT_EQ(chunk->m_bounces, 2);
            EXPECT_GT(chunk->m_velocity[1], 0.0f);
            delete chunk;
        } else {
            EXPECT_EQ(DrawsSince(before), 1); // the splash's yaw
            EXPECT_EQ(chunk->m_hitPoints, 0);
            EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), 1u);
            DeleteAll(MadeBy<ParticleSpray>(1));
        }
        FreeTerrainGrid();
        gTerrainCells = nullptr;
    }
}

namespace {

// A fresh wreck piece of a 6-cornered fragment of radius 100 (piece radius 80), placed by Launch.
WreckDebris* TakePiece() {
    // The caller has to have filed a wreck prototype and registered model 0 beforehand, for the
    // piece is taken from the bank and started on that model's mesh.
    auto* piece = static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, 0));
    piece->Start(WreckModelMesh(0), nullptr, 0);
    return piece;
}

} // namespace

TEST_F(LockStepDrawsTest, WreckLaunchDrawsItsSpinsAndMaybeItsFire) {
    ObjectBank::AddPrototype(kKindWreckPiece, 0, new WreckDebris(int16_t{0}), CopyOf<WreckDebris>);
    ASSERT_EQ(RegisterWreckModel(FragmentNode(100.0f), 0), 0);
    // The two spins for a piece radius of 80: a is 14.4 x 40000 / 6400 = 90 and b is four times
    // that, 360.
    const int32_t a = static_cast<int32_t>(14.4f * 40000.0f / (80.0f * 80.0f));
    const int32_t b = static_cast<int32_t>(14.4f * 160000.0f / (80.0f * 80.0f));
    struct Case {
        int32_t flags;
        int32_t draws;
    } cases[] = {{0x1, 1}, {0x1 | 0x1000, 2}, {0x9, 1}, {0x9 | 0x1000, 2}};
    for (const Case& c : cases) {
        for (int32_t start : {0, 7, 300}) {
            WreckDebris* piece = TakePiece();
            const float at[3] = {5000.0f, 800.0f, 5000.0f};
            gRandomIndex = start;
            piece->Launch((3 << 6) | 1, at, 0, 0, 0, 1.0f, 2.0f, 3.0f, 2, 100, c.flags, 77, 0);
            EXPECT_EQ(DrawsSince(start), c.draws) << c.flags;
            // With flag 0x8 the one spin value only picks a direction: roll -2 below 0.5 and 2
            // otherwise, with no yaw spin.
            if (c.flags & 0x8) {
                EXPECT_EQ(piece->m_rollSpin, static_cast<int32_t>(2 * TableAt(start, 0)) == 0 ? -2 : 2);
                EXPECT_EQ(piece->m_yawSpin, 0);
            } else {
                // One draw supplies six bits, two for each axis: yaw takes bits 0 and 1, roll 2
                // and 3, pitch 4 and 5. Both bits set mean no spin, the lower alone the axis's own
                // value, the upper alone b, and neither -b. For w = 25 (binary 011001) yaw gets
                // 90, roll 360 and pitch -90.
                const int32_t w = static_cast<int32_t>(64 * TableAt(start, 0));
                const auto spin = [&](int32_t shift, int32_t lone) {
                    const int32_t first = (w >> shift) & 1, second = (w >> (shift + 1)) & 1;
                    return first && second ? 0 : first ? lone : second ? b : -b;
                };
                EXPECT_EQ(piece->m_yawSpin, spin(0, a)) << w;
                EXPECT_EQ(piece->m_rollSpin, spin(2, a)) << w;
                EXPECT_EQ(piece->m_pitchSpin, spin(4, -a)) << w;
            }
            if (c.flags & 0x1000) {
                // With flag 0x1000 a second value decides about the fire. Below 0.25 the piece
                // burns; otherwise bit 0x20 is set and it does not. The flags passed in leave 0x20
                // clear, so the bit found here comes from the draw.
                const bool noFire = static_cast<int32_t>(4 * TableAt(start, 1)) != 0;
                EXPECT_EQ((piece->m_wreckFlags & 0x20) != 0, noFire);
            }
            piece->Remove();
        }
    }
}

TEST_F(LockStepDrawsTest, WreckBouncesDrawTheirNudgesAndSmallExplosionsTheirPlaceAndSize) {
    ObjectBank::AddPrototype(kKindWreckPiece, 0, new WreckDebris(int16_t{0}), CopyOf<WreckDebris>);
    FilePrototype<Explosion>(kKindExplosion);
    FilePrototype<FireEffect>(kKindFire);
    FilePrototype<SmokePuff>(kKindSmokePuff);
    ASSERT_EQ(RegisterWreckModel(FragmentNode(100.0f), 0), 0);
    gCurrentPlayer = gPlayerTable[1];

    // A bounce off ordinary ground: two nudges, -5 to +4 on x and z.
    WreckDebris* piece = TakePiece();
    const float high[3] = {5000.0f, 3.0f, 5000.0f};
    // The piece starts 3 above the ground at a speed of -10, so the first tick brings it down to a
    // bounce. Its x and z speeds start at 0, which leaves the two nudges as all there is to see in
    // them afterwards.
    piece->Launch((3 << 6) | 1, high, 0, 0, 0, 0.0f, -10.0f, 0.0f, 2, 100, 0x1 | 0x10 | 0x20, 77, 0);
    gPlayerTable[1]->AddObject(piece);
    int32_t start = gRandomIndex;
    piece->HandleUniverseTick();
    EXPECT_EQ(DrawsSince(start), 2);
    EXPECT_EQ(piece->m_bounces, 1);
    EXPECT_EQ(piece->m_velocity[0], static_cast<float>(static_cast<int32_t>(10 * TableAt(start, 0)) - 5));
    EXPECT_EQ(piece->m_velocity[2], static_cast<float>(static_cast<int32_t>(10 * TableAt(start, 1)) - 5));
    piece->Remove();

    // A burning ruin with small explosions: one value for the chance every tick it is seen, and for a
    // blast the vertex, the size and the explosion's own two.
    piece = TakePiece();
    const float ground[3] = {5000.0f, 0.0f, 5000.0f};
    piece->Launch((3 << 6) | 1, ground, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0, 1000, 0x400 | 0x10 | 0x20, 77, 0);
    gPlayerTable[1]->AddObject(piece);
    int32_t blasts = 0, quiet = 0;
    // The loop runs until it has seen both a tick with a blast and one without, and gives up after
    // tick 199. The checks behind it then need at least one blast.
    for (int32_t tick = 1; tick < 200 && (blasts == 0 || quiet == 0); ++tick) {
        gCurrentTick = tick;
        start = gRandomIndex;
        // The value is peeked at before the tick, so the expected number of draws is known
        // beforehand. A blast comes for a value below 0.1 and costs 5 draws: the chance, the
        // vertex, the size and the explosion's look and mirror. A quiet tick costs 1.
        const bool blast = static_cast<int32_t>(10 * TableAt(start, 0)) == 0;
        piece->HandleUniverseTick();
        EXPECT_EQ(DrawsSince(start), blast ? 5 : 1) << tick;
        (blast ? blasts : quiet) += 1;
    }
    EXPECT_GT(blasts, 0);
    const std::vector<Explosion*> made = MadeBy<Explosion>(1);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0]->m_sourceKind, kKindWreckPiece);
    EXPECT_GE(made[0]->m_radius, 10.0f); // sizes 80 / 4 to 80, halved
    EXPECT_LE(made[0]->m_radius, 40.0f);
    gCurrentPlayer = nullptr;
}

namespace {

// A wreck piece that only notes how it was launched: the draws counted are the thrower's.
struct Launched {
    float position[3];
    int32_t yaw;
    float vx, vy, vz;
    int32_t ninth, life, flags, sourceId;
};
// Filled by NotedPiece::Launch in the order of the calls; each case has to clear it before it
// throws.
std::vector<Launched> gLaunched;

class NotedPiece : public WreckDebris {
public:
    using WreckDebris::WreckDebris;
    // Takes a prototype of its own class, so the piece built from it is again a NotedPiece and the
    // noting Launch is the one that runs.
    explicit NotedPiece(const NotedPiece* prototype) : WreckDebris(prototype) {}
    void Launch(int32_t, const float* position, int32_t yaw, int32_t, int32_t, float vx, float vy, float vz,
                int32_t ninth, int32_t life, int32_t flags, int32_t sourceId, int32_t) override {
        // The base Launch is not called, so its spin and fire draws do not mix with the thrower's.
        // The position is copied out of the pointer, since the caller's array need not outlive the
        // call.
        gLaunched.push_back(
            {{position[0], position[1], position[2]}, yaw, vx, vy, vz, ninth, life, flags, sourceId});
    }
};

// The static owner, which throws through ThrowFragments; Hulk below is the moving one, which
// throws through SpawnFragments. The test runs both on the same records.
class Ruin : public StaticObject {
public:
    Ruin() : StaticObject(nullptr, 100.0f, nullptr, 0, new TestArt()) { m_kind = kKindSceneryBuilding; }
};

class Hulk : public Mover {
public:
    Hulk() { m_kind = kKindAITank; }
};

} // namespace

TEST_F(LockStepDrawsTest, FitToTerrainSamplesTheCentreAndTheTurnedCorners) {
    Subject thing(0, 50.0f);
    thing.m_halfExtents[0] = 30.0f;
    thing.m_halfExtents[1] = 7.0f;
    thing.m_halfExtents[2] = 10.0f;
    const float x = 6000.0f, z = 7000.0f;
    const float h = 0.70710677f; // the table's sine of an eighth of a turn
    struct Case {
        // Corners go round the footprint from +x +z, and a turn takes an offset (x, z) to (x cos +
        // z sin, z cos - x sin). A quarter turn, 512, therefore sends (30, 10) to (10, -30). Yaws
        // outside one turn wrap: 2048 + 512 gives the corners of 512.
        int32_t yaw;
        float corners[4][2];
    } cases[] = {
        {0, {{x + 30, z + 10}, {x + 30, z - 10}, {x - 30, z - 10}, {x - 30, z + 10}}},
        {512, {{x + 10, z - 30}, {x - 10, z - 30}, {x - 10, z + 30}, {x + 10, z + 30}}},
        {2048 + 512, {{x + 10, z - 30}, {x - 10, z - 30}, {x - 10, z + 30}, {x + 10, z + 30}}},
        {1024, {{x - 30, z - 10}, {x - 30, z + 10}, {x + 30, z + 10}, {x + 30, z - 10}}},
        {-512, {{x - 10, z + 30}, {x + 10, z + 30}, {x + 10, z - 30}, {x - 10, z - 30}}},
        {256,
         {{x + 40 * h, z - 20 * h},
          {x + 20 * h, z - 40 * h},
          {x - 40 * h, z + 20 * h},
          {x - 20 * h, z + 40 * h}}},
    };
    for (const Case& c : cases) {
        const float position[3] = {x, 123.0f, z};
        float corners[4][2];
        thing.FootprintCorners(position, c.yaw, corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(corners[i][0], c.corners[i][0]) << c.yaw << " corner " << i;
            EXPECT_FLOAT_EQ(corners[i][1], c.corners[i][1]) << c.yaw << " corner " << i;
        }
        // On flat ground the object stands its half height above it; x and z stay.
        float fitted[3] = {x, 123.0f, z};
        const int32_t start = gRandomIndex;
        // The height passed in is replaced, not added to: 123 becomes the ground's 0 plus the half
        // height of 7.
        thing.FitToTerrain(fitted, c.yaw);
        EXPECT_EQ(fitted[0], x);
        EXPECT_EQ(fitted[1], 7.0f);
        EXPECT_EQ(fitted[2], z);
        EXPECT_EQ(DrawsSince(start), 0);
    }
}

TEST_F(LockStepDrawsTest, ThrownWreckPiecesDrawFlingLifeAndVariantInTurn) {
    // Three pieces of an object turned a quarter to the right at (7000, 0, 7000): model (x, y, z)
    // lies at world (7000 + z, y, 7000 - x).
    const FragmentRecord records[3] = {
        {0, {0, 60, -80}, 512, 0, 0, 0.0f, 1}, // flung along (-80, 60, 0) / 100, a further quarter turned
        {0, {0, 0, -50}, 0, 0, 0, 0.0f, 0},    // dropped where it is
        {0, {0, 0, 0}, 0, 0, 0, 0.0f, 1},      // flung from the very centre: straight up
    };
    const float world[3][3] = {{6920, 60, 7000}, {6950, 0, 7000}, {7000, 0, 7000}};
    // The fling direction of each piece as a unit vector, a along x and b upward. The first piece
    // has (-80, 60) / 100 = (-0.8, 0.6); the second is not flung, so its zeros are not used.
    const float a[3] = {-0.8f, 0, 0}, b[3] = {0.6f, 0, 1};
    struct Case {
        bool fromStatic;
        bool bankHasPieces;
        int32_t tick;
        int32_t launchFlags;
        // Bit 0x1 is set for the flung pieces, so they have 7 where the dropped one has 6. Bit
        // 0x10 is missing where tick + piece number is a multiple of 4: at tick 6 that is piece 2,
        // at tick 7 piece 1. The launch flags of the static owner are added unchanged.
        int32_t flags[3];
    } cases[] = {
        {true, true, 4, 0, {7, 6 | 0x10, 7 | 0x10}},
        {true, true, 7, 0x4000, {0x4017, 0x4006, 0x4017}},
        {false, true, 4, 0, {7, 6 | 0x10, 7 | 0x10}},
        {false, true, 6, 0, {7 | 0x10, 6 | 0x10, 7}},
        {true, false, 4, 0, {}}, // no pieces to be had: the same draws all the same
    };
    for (const Case& c : cases) {
        // The bank is emptied for each case; otherwise the last one would still find the pieces
        // filed by the case before it.
        ObjectBank::FreeAll();
        // Pieces of radius 25, fling scale sqrt(400 / 25); without the fragment there are none.
        if (c.bankHasPieces) {
            ObjectBank::AddPrototype(kKindWreckPiece, 0, new NotedPiece(int16_t{0}), CopyOf<NotedPiece>);
            RegisterWreckModel(FragmentNode(25.0f / 0.8f), 0);
        }
        gLaunched.clear();
        gCurrentTick = c.tick;
        Ruin ruin;
        Hulk hulk;
        BasicObject& owner = c.fromStatic ? static_cast<BasicObject&>(ruin) : hulk;
        const float at[3] = {7000.0f, 0.0f, 7000.0f};
        owner.Place((9 << 6) | 1, at, 512, 0, 0);
        const int32_t start = 300;
        gRandomIndex = start;
        if (c.fromStatic)
            ruin.ThrowFragments(3, records, 2.0f, 3.0f, 99.0f, c.launchFlags);
        else
            hulk.SpawnFragments(3, records, 2.0f, 3.0f, 99.0f);
        // Each piece: the fling (flung pieces only), the life and, from a static object, the variant.
        const int32_t perPiece = c.fromStatic ? 2 : 1;
        // Two of the three pieces are flung, hence the 2. A static owner draws 2 + 3 x 2 = 8
        // values and a moving one 2 + 3 = 5. The count is the same when the bank has no pieces, so
        // machines stay in step even if a piece cannot be made.
        EXPECT_EQ(DrawsSince(start), 2 + 3 * perPiece);
        // The owner lives on the stack, so it is taken out of the registry before either way out
        // of this round, the early continue included.
        Unregister(&owner);
        if (!c.bankHasPieces) {
            EXPECT_TRUE(gLaunched.empty());
            continue;
        }
        ASSERT_EQ(gLaunched.size(), 3u);
        // n walks through the draws in the thrower's order. For a static owner piece 0 uses values
        // 0 to 2, piece 1, which is not flung, 3 and 4, and piece 2 the values 5 to 7.
        int32_t n = 0;
        for (int i = 0; i < 3; ++i) {
            const Launched& l = gLaunched[i];
            float k = 0.0f;
            if (records[i].m_fling) k = 20.0f + static_cast<int32_t>(20.0f * TableAt(start, n++));
            const int32_t life = 60 + static_cast<int32_t>(180.0f * TableAt(start, n++));
            // A static owner draws the variant, 0 to 2. A moving one draws nothing for it and
            // alternates between 0 and 1 by tick and piece number.
            const int32_t ninth =
                c.fromStatic ? static_cast<int32_t>(3.0f * TableAt(start, n++)) : (c.tick + i) & 1;
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(l.position[axis], world[i][axis], 1e-3) << i;
            EXPECT_EQ(l.yaw, 512 + records[i].m_yaw) << i;
            // The factor 4 is the fling scale sqrt(400 / 25), and k runs from 20 to 39. With k =
            // 20 the first piece gets 4 x (2 - 16) = -56 along x and 4 x (3 + 12) = 60 upward. A
            // dropped piece gets no speed at all, not even the 2 and 3 passed in.
            const float u = records[i].m_fling ? 4.0f * (2.0f + a[i] * k) : 0.0f;
            const float v = records[i].m_fling ? 4.0f * (3.0f + b[i] * k) : 0.0f;
            EXPECT_NEAR(l.vx, u, 1e-4) << i;
            EXPECT_NEAR(l.vy, v, 1e-4) << i;
            EXPECT_EQ(l.vz, l.vx) << i; // the x speed serves for z as well
            EXPECT_EQ(l.life, life) << i;
            EXPECT_EQ(l.ninth, ninth) << i;
            EXPECT_EQ(l.flags, c.flags[i]) << i;
            EXPECT_EQ(l.sourceId, owner.m_id) << i;
        }
        for (BasicObject* o = gPlayerTable[1]->m_otherMovers.m_sideNext; o;) {
            // The next link is read before the delete, since the object that holds it is gone
            // afterwards.
            BasicObject* next = o->m_sideNext;
            delete o;
            o = next;
        }
    }
}
