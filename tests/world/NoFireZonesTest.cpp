#include <gtest/gtest.h>

#include "world/NoFireZones.h"

namespace {

// A plain zone, and a zone cut into two parts with a gap between them.
TEST(NoFireZonesTest, APointIsInsideAZoneOrInsideOneOfItsParts) {
    ClearNoFireZones();
    EXPECT_FALSE(InNoFireZone(100.0f, 100.0f)) << "no zone, no hold";
    AddNoFireZone({{0.0f, 0.0f, 1000.0f, 1000.0f}, {}});
    AddNoFireZone({{5000.0f, 5000.0f, 9000.0f, 9000.0f},
                   {{5000.0f, 5000.0f, 6000.0f, 9000.0f}, {8000.0f, 5000.0f, 9000.0f, 9000.0f}}});
    const struct {
        float x, z;
        bool inside;
    } cases[] = {
        {500.0f, 500.0f, true},    // inside the plain zone
        {1000.0f, 0.0f, true},     // on its corner
        {1000.5f, 500.0f, false},  // just beyond its edge
        {5500.0f, 7000.0f, true},  // in the first part
        {7000.0f, 7000.0f, false}, // in the zone, between its parts
        {8000.0f, 9000.0f, true},  // on the second part's corner
        {9500.0f, 7000.0f, false}, // beyond the zone, though level with a part
        {-10.0f, -10.0f, false},   // outside everything
    };
    for (const auto& c : cases) EXPECT_EQ(InNoFireZone(c.x, c.z), c.inside) << c.x << ", " << c.z;
    ClearNoFireZones();
    EXPECT_FALSE(InNoFireZone(500.0f, 500.0f)) << "cleared at the mission's end";
}

} // namespace
