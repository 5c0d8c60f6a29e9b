#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "frame/SineTable.h"
#include "objects/ParticleSet.h"
#include "objects/ParticleSpray.h"
#include "render/PolygonRecord.h"
#include "render/ViewMatrix.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

SprayParams Params(int32_t flags, float start, int32_t points, int16_t colourTime = 10, float speed = 0.1f) {
    return SprayParams{flags,  speed, speed,  start, start, 0.0f, 360.0f,
                       -90.0f, 90.0f, points, 50,    100,   120,  colourTime};
}

ParticleSpray* Spray(const SprayParams& params, const float* velocity) {
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    EXPECT_EQ(owner.SpawnParticleSpray(at, velocity, 200.0f, &params, 0, 0, 0), 1);
    return MadeBy<ParticleSpray>(1).back();
}

} // namespace

using ParticleSprayTest = EffectsTest;

TEST_F(ParticleSprayTest, APointsFromThePrivateIndexThatWrapsPastItsEnd) {
    const float still[3] = {0.0f, 0.0f, 0.0f};
    gParticleTableIndex = 900;
    const int32_t shared = gRandomIndex;
    ParticleSpray* spray = Spray(Params(0, 0.5f, 1000), still);
    ParticleSet* set = spray->Points();
    EXPECT_EQ(set->m_activeCount, kSprayPoints); // more than 300 asked: 300
    EXPECT_EQ(gRandomIndex, shared);             // the shared index never moves
    // 900 + 300 wraps past entry 1020 to 0: 121 points from 900 on, then 179 from 0.
    EXPECT_EQ(gParticleTableIndex, 179);
    // The point from entry k starts at half a radius along the direction of its yaw and pitch.
    for (int32_t point : {0, 120, 121, 299}) {
        const int32_t k = point < 121 ? 900 + point : point - 121;
        const float* r = gRandomTable + k;
        const int32_t yaw = static_cast<int32_t>(360.0f * r[0] * 5.688889f) & 0x7ff;
        const int32_t pitch = static_cast<int32_t>((-90.0f + 180.0f * r[1]) * 5.688889f) & 0x7ff;
        const float* p = set->m_local + 3 * point;
        EXPECT_FLOAT_EQ(p[0], 0.5f * SinOf(yaw) * CosOf(pitch)) << point;
        EXPECT_FLOAT_EQ(p[1], -0.5f * SinOf(pitch)) << point;
        EXPECT_FLOAT_EQ(p[2], 0.5f * CosOf(yaw) * CosOf(pitch)) << point;
    }
}

TEST_F(ParticleSprayTest, PointsDieLeavingTheSphereAndTheSprayFliesByItsFlags) {
    const float velocity[3] = {3.0f, 0.0f, 0.0f};
    ParticleSpray* outside = Spray(Params(0, 1.0f, 20), velocity);
    ParticleSpray* straight = Spray(Params(0, 0.2f, 20), velocity);
    ParticleSpray* falling = Spray(Params(kSprayGravity, 0.2f, 20), velocity);
    ParticleSpray* slowing = Spray(Params(kSprayDrag, 0.2f, 20), velocity);
    Tick();
    int32_t alive = 0;
    for (int32_t i = 0; i < 20; ++i) alive += outside->Points()->m_alive[i];
    EXPECT_EQ(alive, 0); // a start distance of 1 or more: every point dies at once
    EXPECT_EQ(straight->Points()->m_alive[0], 1);
    Tick(2);
    EXPECT_EQ(straight->m_position[0], 40009.0f);
    EXPECT_EQ(straight->m_position[1], 500.0f);
    EXPECT_FLOAT_EQ(falling->m_position[1], 500.0f - 0.7f - 1.4f);
    EXPECT_FLOAT_EQ(falling->m_velocity[1], -2.1f);
    EXPECT_FLOAT_EQ(slowing->m_position[0], 40000.0f + 3.0f + 2.97f + 2.9403f);
    Tick(50);
    EXPECT_EQ(straight->m_hitPoints, 0); // its 50 ticks are over
}

TEST_F(ParticleSprayTest, TheColourMovesOverItsTimeAndThePointsReachTheFrameList) {
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ParticleSpray* changing = Spray(Params(0, 0.2f, 30, 10, 0.0f), still); // points that stay
    ParticleSpray* fixed = Spray(Params(0, 0.2f, 30, 0), still);           // no colour time: no colour step
    EXPECT_EQ(changing->Points()->m_colourStep, (20 << 16) / 10);
    EXPECT_EQ(fixed->Points()->m_colourStep, 0);
    Tick(10);
    EXPECT_EQ(changing->Points()->m_colour >> 16, 120);
    Tick(5);
    EXPECT_EQ(changing->Points()->m_colour >> 16, 120);
    EXPECT_EQ(fixed->Points()->m_colour >> 16, 100);

    // Drawn: its point record at the head of the frame's list, in its colour, each live point in view
    // space (the camera at the origin looking along +z).
    gViewMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    gObjectPolygonList = nullptr;
    changing->Draw();
    const PolygonRecord* record = gObjectPolygonList;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags & kPolyPointKind, uint32_t{kPolyPointKind});
    EXPECT_EQ(record->vertexCount, 30);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record->texture), 120u);
    const float* points = reinterpret_cast<const float*>(record->vertices);
    const float* local = changing->Points()->m_local;
    EXPECT_FLOAT_EQ(points[2], 40000.0f + 200.0f * local[2]);
    gObjectPolygonList = nullptr;
}
