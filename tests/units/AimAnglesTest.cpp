#include <gtest/gtest.h>

#include "render/AngleTables.h"
#include "units/AI.h"
#include "units/AimAngles.h"
#include "world/BasicObject.h"

namespace {

// A unit at (1000, 100, 1000).
class Gunner : public AI {
public:
    Gunner() {
        m_position[0] = 1000.0f;
        m_position[1] = 100.0f;
        m_position[2] = 1000.0f;
    }
};

} // namespace

TEST(AimAngles, YawAndPitchFromTheObjectToThePoint) {
    InitAngleTables();
    Gunner gun;
    struct Case {
        float x, y, z;
        int32_t yaw, pitch;
    } cases[] = {
        {1000, 100, 2000, 0, 0},     // straight ahead
        {2000, 100, 1000, 512, 0},   // a quarter turn
        {1000, 1100, 2000, 0, -256}, // 45 degrees up: negative pitch
        {1000, -900, 2000, 0, 256},  // 45 degrees down
        {1000, 100, 1000, 0, 0},     // the object's own point
    };
    for (const Case& c : cases) {
        const float point[3] = {c.x, c.y, c.z};
        int32_t yaw = -1, pitch = -1;
        AimAnglesAt(&yaw, &pitch, point, &gun);
        EXPECT_NEAR(yaw, c.yaw, 1) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(pitch, c.pitch, 1) << c.x << " " << c.y << " " << c.z;
    }
    // An object flagged with an aim height aims from its collision centre offset's height: 1000 up,
    // the same point is level.
    gun.m_flags |= kFlagAimHeight;
    gun.m_halfExtents[1] = 1000;
    const float point[3] = {1000, 1100, 2000};
    int32_t yaw, pitch;
    AimAnglesAt(&yaw, &pitch, point, &gun);
    EXPECT_EQ(pitch, 0);
}
