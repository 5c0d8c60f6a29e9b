/*
 * Drives debris chunks, splashes and crater marking over flat ground and checks what is left after
 * a known number of ticks. Chunks come from the object bank and join side 1's list, because Tick
 * walks the objects of each side; MadeBy later finds the sprays in that same side's list. Ground
 * must be laid before anything lands on it. The current tick, the environment and the terrain grid
 * are globals, so tests set or restore them by hand where a result depends on them.
 */
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "objects/DebrisChunk.h"
#include "objects/ParticleSpray.h"
#include "objects/SequenceArt.h"
#include "render/PockMarks.h"
#include "render/Sequence.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

// Starts with vertical speed alone over one fixed spot, so any sideways speed seen later comes
// from a bounce.
DebrisChunk* Chunk(float y, float vy, int32_t bounces, int32_t flags) {
    auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
    const float at[3] = {40000.0f, y, 40000.0f};
    chunk->StartWithSequence(gPlayerTable[1]->NewObjectId(), at, gDebrisSequences[0], 0.0f, 0.0f, vy, 0.0f,
                             bounces, 0, flags);
    gPlayerTable[1]->AddObject(chunk);
    return chunk;
}

// Ticks until the chunk has gone or come to rest; the ticks it took.
int32_t Settle(DebrisChunk* chunk, int32_t* bounces) {
    int32_t ticks = 0;
    int32_t last = chunk->m_bounces;
    *bounces = 0;
    // The cap of 1000 ticks ends the loop even if a chunk neither rests nor goes.
    while (chunk->m_hitPoints > 0 && !(chunk->m_chunkFlags & kChunkResting) && ticks < 1000) {
        Tick();
        ++ticks;
        // A change counts only while the chunk still lives, so the tick that removes it never adds
        // a bounce.
        if (chunk->m_hitPoints > 0 && chunk->m_bounces != last) {
            ++*bounces;
            last = chunk->m_bounces;
        }
    }
    return ticks;
}

} // namespace

using DebrisChunkTest = EffectsTest;

TEST_F(DebrisChunkTest, AChunkBouncesItsCountThenRestsNinetyTicksOrVanishes) {
    MakeGround(0);
    int32_t bounces = 0;
    DebrisChunk* resting = Chunk(200.0f, 20.0f, 3, kChunkRests);
    EXPECT_EQ(resting->m_radius, 11.5f); // half its look's width
    Settle(resting, &bounces);
    EXPECT_EQ(bounces, 3);
    ASSERT_EQ(resting->m_chunkFlags & kChunkResting, kChunkResting);
    EXPECT_EQ(resting->m_position[1], 30.0f);
    // Tick raises gCurrentTick after walking the objects, so the tick just played is one less than
    // the current one.
    ASSERT_EQ(resting->m_restTick, gCurrentTick - 1);
    Tick(90); // up to rest tick + 90
    EXPECT_GT(resting->m_hitPoints, 0);
    Tick();
    EXPECT_EQ(resting->m_hitPoints, 0); // the first tick more than 90 after it came to rest

    DebrisChunk* vanishing = Chunk(200.0f, 20.0f, 2, 0);
    // Without kChunkRests the loop ends through the hit points: two bounces are counted, then the
    // next landing removes the chunk.
    Settle(vanishing, &bounces);
    EXPECT_EQ(bounces, 2);
    EXPECT_EQ(vanishing->m_hitPoints, 0);

    // Any hit removes a chunk.
    DebrisChunk* hit = Chunk(2000.0f, 0.0f, 2, 0);
    hit->TakeHit(nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(hit->m_hitPoints, 0);
}

TEST_F(DebrisChunkTest, BouncesKeepAShareOfTheSpeedByTheIdAndAreNudgedByTheTick) {
    MakeGround(0);
    const float keep[4] = {0.75f, 0.5f, 1.0f, 0.85f};
    const float nudge[4][2] = {{2, -2}, {-2, 2}, {2, 2}, {-2, -2}};
    for (int32_t tick = 0; tick < 4; ++tick) {
        // The chunk is ticked before the counter moves on, so it sees exactly this value, which
        // picks the row of nudge.
        gCurrentTick = tick;
        DebrisChunk* chunk = Chunk(5.0f, -10.0f, 1, 0);
        Tick(); // gravity, then the ground: -14 becomes upward
        EXPECT_EQ(chunk->m_bounces, 0);
        // Bits 6 and 7 of the id pick the share: an index of 0 gives 14 x 0.75 = 10.5, an index of
        // 1 gives 7.
        EXPECT_EQ(chunk->m_velocity[1], 14.0f * keep[(chunk->m_id >> 6) & 3]);
        EXPECT_EQ(chunk->m_velocity[0], nudge[tick][0]);
        EXPECT_EQ(chunk->m_velocity[2], nudge[tick][1]);
        chunk->Remove();
    }
}

TEST_F(DebrisChunkTest, AChunkInWaterVanishesAndSplashesOnlyWhenAsked) {
    MakeGround(kTerrainLiquidA);
    DebrisChunk* quiet = Chunk(5.0f, -10.0f, 2, 0);
    DebrisChunk* splashing = Chunk(5.0f, -10.0f, 2, kChunkSplashes);
    // One tick is enough to reach the water: -10 becomes -14 with gravity, and 5 - 14 lies below
    // 0.
    Tick();
    EXPECT_EQ(quiet->m_hitPoints, 0);
    EXPECT_EQ(splashing->m_hitPoints, 0);
    const std::vector<ParticleSpray*> sprays = MadeBy<ParticleSpray>(1);
    // Both chunks belong to side 1, so a single spray shows that the quiet one made none.
    ASSERT_EQ(sprays.size(), 1u);
    EXPECT_EQ(sprays[0]->m_life, kWaterSplash.life);
    EXPECT_EQ(sprays[0]->m_radius, 2 * splashing->m_radius);
}

TEST_F(DebrisChunkTest, EarthChunksTakeTheSnowLookOnASnowLevelAndSplashesTheLavaColours) {
    for (int32_t environment : {0, 1}) {
        SetEffectsEnvironment(environment);
        MakeShapedSequences(environment == 1 ? kSnowSequenceSpecs : kEarthSequenceSpecs, kEarthSequences,
                            gDebrisSequences);
        // The loop length tells which spec table filled the shared array.
        EXPECT_EQ(gDebrisSequences[0]->m_loopTicks, environment == 1 ? 16 : 14);
    }
    // Hot ground: lava colours in a lava environment, mud elsewhere.
    for (int32_t environment : {4, 2}) {
        MakeGround(kTerrainLiquidB);
        SetEffectsEnvironment(environment);
        Target hot(kKindAITank, 1, 40000.0f, 40000.0f);
        SpawnImpactSplash(kTerrainLiquidB, &hot);
        const std::vector<ParticleSpray*> sprays = MadeBy<ParticleSpray>(1);
        ASSERT_EQ(sprays.size(), 1u);
        EXPECT_EQ(sprays[0]->m_colourTime, environment == 4 ? kLavaSplash.colourTime : kMudSplash.colourTime);
        EXPECT_FLOAT_EQ(sprays[0]->m_velocity[1], 11.0f);
        // Removed so that the next round's MadeBy finds only its own spray.
        sprays[0]->Remove();
        FreeTerrainGrid();
        gTerrainCells = nullptr;
    }
    SetEffectsEnvironment(0);
}

TEST_F(DebrisChunkTest, AnImpactSprayOverWaterMakesASplashAndNoChunks) {
    MakeGround(kTerrainLiquidA);
    Target shell(kKindMortarShell, 1, 40000.0f, 40000.0f, 15.0f);
    SpawnImpactSpray(&shell, 10, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(MadeBy<DebrisChunk>(1).empty());
    EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), 1u);
    // Switched off, nothing at all.
    gDebrisOn = 0;
    SpawnImpactSpray(&shell, 10, 0.0f, 0.0f, 0.0f);
    // The first splash still lives, as no tick has passed, so a count of 1 means nothing was
    // added.
    EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), 1u);
}

TEST_F(DebrisChunkTest, CraterCellsAreMarkedInsideTheEllipseOfTheBox) {
    MakeGround(0);
    // A 2048-unit crater centred on a cell corner: cells whose offset lies within sqrt(0.8 x 2 x 1024^2).
    MarkCraterCells(40960.0f, 40960.0f, 2048.0f, 2048.0f);
    int32_t marked = 0;
    for (int32_t row = 78; row <= 82; ++row)
        for (int32_t column = 78; column <= 82; ++column) {
            // Cells are 512 wide and measured from their low corner: column 78 starts at 39936,
            // which is 1024 short of the centre.
            const float dx = -1024.0f + 512.0f * static_cast<float>(column - 78);
            const float dz = -1024.0f + 512.0f * static_cast<float>(row - 78);
            const bool inside = dx * dx + dz * dz < 0.8f * 2.0f * 1024.0f * 1024.0f;
            EXPECT_EQ(TerrainCellAt(column, row).light == kCraterLight, inside) << column << " " << row;
            marked += inside;
        }
    // Of the 25 cells only the four corners fall outside: 1024² + 1024² = 2097152 exceeds the
    // limit of about 1677722, while 1024² + 512² = 1310720 does not.
    EXPECT_EQ(marked, 21);
    // A pock mark under 512 leaves none; one of 1024 marks the cells round it.
    AddPockMark(20000.0f, 20000.0f, 511);
    // Cell 39 starts at 19968, just 32 short of the mark on each axis. The small mark must come
    // first, since the larger one marks this same cell.
    EXPECT_NE(TerrainCellAt(39, 39).light, kCraterLight);
    AddPockMark(20000.0f, 20000.0f, 1024);
    EXPECT_EQ(TerrainCellAt(39, 39).light, kCraterLight);
}
