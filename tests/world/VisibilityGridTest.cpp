// The visibility grid's look-ups at points on the world's edges and far off it: a point is looked up
// in the square its whole units fall in, and one outside the world (NaN too) is unseen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/WorldSize.h"
#include "world/VisibilityGrid.h"

namespace {

TEST(VisibilityGridTest, PointsFarOffTheWorldAreUnseen) {
    std::memset(gVisibilityGrid, 0xFF, sizeof gVisibilityGrid);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x, z;
        int32_t seen;
    } rows[] = {
        {-0.5f, 100.0f, 0xFF},     // whole units truncate towards 0: square 0
        {131071.5f, 100.0f, 0xFF}, // the last square
        {-4096.5f, 100.0f, 0},     // a square before the world
        {131072.0f, 100.0f, 0},    // the first beyond it
        {1.8e28f, 100.0f, 0},      // as a damaged save can leave a hard point
        {-1.8e28f, 100.0f, 0},     {100.0f, 3.0e38f, 0}, {inf, 100.0f, 0},
        {100.0f, -inf, 0},         {nan, 100.0f, 0},     {100.0f, nan, 0},
    };
    for (const auto& row : rows) {
        const float point[3] = {row.x, 0.0f, row.z};
        EXPECT_EQ(GetVisibilityAt(point), row.seen) << row.x << ", " << row.z;
    }
    std::memset(gVisibilityGrid, 0, sizeof gVisibilityGrid);
}

} // namespace
