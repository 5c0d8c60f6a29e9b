/*
 * Runs the sample mission headless and follows the Imperium's convoy truck from its first
 * appearance until 160 ticks later. A callback that puts itself back on the harness's schedule
 * polls the game while StartMission runs. On first sight of the truck it notes the tick, the
 * distance to the route's second point and the matching orders, and at the end it measures again
 * and leaves the loop. The results sit in locals the callback captures by reference, and they are
 * checked once StartMission has returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "HeadlessGame.h"
#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "sides/HumanPlayer.h"
#include "units/ConvoyTruck.h"
#include "world/MissionLink.h"
#include "world/MovementPath.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

class SampleConvoyTest : public HeadlessGameTest {
protected:
    void TearDown() override {
        HeadlessGameTest::TearDown();
        gNetworkGame = 0;
    }
};

const ConvoyVehicle* ImperialTruck() {
    for (const BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindConvoyTruck && o->m_id != 0) return dynamic_cast<const ConvoyVehicle*>(o);
    return nullptr;
}

// Distance over the ground: only x and z count, so a difference in height does not disturb the
// progress check.
float DistanceTo(const ConvoyVehicle* t, const float* point) {
    return std::hypot(t->m_position[0] - point[0], t->m_position[2] - point[2]);
}

// The sample script sends the Imperium's truck along the grid file's "patrol" route: it is made
// once the rules first run, its orders are the route's points, and it drives toward the next one.
TEST_F(SampleConvoyTest, TheSampleScriptsTruckDrivesThePatrolRoute) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    ClearLflOverrides();
    InstallMissionLink();
    h->m_idleStepMs = 32;
    constexpr int32_t kDriveTicks = 160;
    int32_t trucks = 0, routeOrders = 0, bornTick = -1;
    float start = 0.0f, after = 0.0f, speed = 0.0f, second[3] = {0.0f, 0.0f, 0.0f};
    std::function<void()> watch = [&] {
        const ConvoyVehicle* truck = gGamePhase == kPhaseMission ? ImperialTruck() : nullptr;
        if (!truck) {
            h->At(32, watch);
            return;
        }
        const MovementPath* patrol = gMovementPathCount > 0 ? gMovementPaths[0] : nullptr;
        if (!patrol || patrol->pointCount < 2) {
            // Leaves bornTick at -1, so a missing or one-point route fails the first assertion
            // below instead of polling on.
            PostLeaveLoop();
            return;
        }
        // The points lie flat as x, y, z triples, so the second point starts at index 3.
        for (int i = 0; i < 3; ++i) second[i] = patrol->points[3 + i];
        if (bornTick < 0) {
            bornTick = gCurrentTick;
            start = DistanceTo(truck, second);
            for (const AIOrder* o = truck->m_order; o; o = o->Next())
                for (int32_t p = 0; p < patrol->pointCount; ++p)
                    routeOrders += o->m_position[0] == patrol->points[3 * p] &&
                                   o->m_position[2] == patrol->points[3 * p + 2];
        }
        if (gCurrentTick < bornTick + kDriveTicks) {
            h->At(32, watch);
            return;
        }
        for (const BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
            trucks += o->m_kind == kKindConvoyTruck && o->m_id != 0;
        after = DistanceTo(truck, second);
        speed = truck->m_speed;
        PostLeaveLoop();
    };
    h->At(0, watch);
    StartMission();
    // Taken out before the assertions, since a failing ASSERT returns from the test at once.
    SetMissionLink(nullptr);
    ASSERT_GE(bornTick, 0) << "no convoy truck appeared";
    EXPECT_EQ(trucks, 1); // made once, not every time the rules run
    EXPECT_GE(routeOrders, 2);
    // Well on its way to the route's second point.
    EXPECT_GT(speed, 0.0f);
    // Half the distance its final speed would cover is enough: at speed 2 the truck must be more
    // than 160 units nearer.
    EXPECT_LT(after, start - 0.5f * kDriveTicks * speed);
}

} // namespace
