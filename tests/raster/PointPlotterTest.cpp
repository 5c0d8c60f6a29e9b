// Point records: squares of one colour, sized by distance, tested at their centre, never cut.
#include <gtest/gtest.h>

#include <vector>

#include "RasterKit.h"
#include "frame/Display.h"
#include "render/FrameRender.h"

namespace {

constexpr uint8_t kInk = 33;
constexpr double kPointScale = 0.042666666;

// A view depth whose distance number floor(z x 640 / 15000) is d.
float DepthFor(int32_t d) {
    // The half puts the depth in the middle of its band, so rounding to float cannot tip the floor
    // to a neighbouring number: d = 11 gives about 269.5, which scales back to 11.5.
    return static_cast<float>((d + 0.5) / kPointScale);
}

struct PointCase {
    const char* what;
    int32_t width; // frame width; the rows (frame and depth) are 128 entries longer
    int32_t d;     // distance number
    float cx;      // the view centre's x: the point lands at column floor(cx)
    int32_t left, right;
    uint8_t alive;
    int32_t drawn; // pixels of the ink
    int32_t firstColumn;
};

int32_t PlotOne(const PointCase& c, float z, uint16_t stored, int32_t* firstColumn = nullptr) {
    GuardedFrame f(c.width, 240, 0, stored);
    SetViewProjection(&gViewWindow, c.cx, 120.5f, 640, 480, 0, 240, static_cast<float>(c.left),
                      static_cast<float>(c.right));
    // With x and y zero the point lands on the view centre at whatever depth, so cx alone picks
    // the column.
    float point[3] = {0.0f, 0.0f, z};
    uint8_t alive = c.alive;
    PolygonRecord record{};
    record.vertexCount = 1;
    // For a point record the fields carry other things: vertices leads to x, y, z floats, coords
    // to one alive byte per point, and texture holds the colour number itself, not an address.
    // Both locals must outlive the rasterizer call.
    record.vertices = reinterpret_cast<ScreenVertex**>(point);
    record.flags = kPolyPointKind;
    record.coords = reinterpret_cast<float*>(&alive);
    record.texture = reinterpret_cast<const TextureImage*>(uintptr_t{kInk});
    RasterizePolygonList(f.Target(), &record);
    EXPECT_TRUE(f.GuardsIntact());
    if (firstColumn) {
        *firstColumn = -1;
        // The break leaves just the row loop; the test on *firstColumn is what ends the column
        // loop.
        for (int32_t x = 0; x < c.width && *firstColumn < 0; ++x)
            for (int32_t y = 0; y < 240; ++y)
                if (f.Pixel(x, y) == kInk) {
                    *firstColumn = x;
                    break;
                }
    }
    return f.Count(kInk);
}

TEST(RasterPoints, DistanceSizeAndWindow) {
    gViewScale = 1.0f;
    // A 4 x 4 square starts one column left of its centre: centre 31 begins at 30 and is drawn
    // whole, while centre 30 would begin at 29, outside a left bound of 30, and is dropped whole.
    const PointCase cases[] = {
        {"d 10 too near", 640, 10, 320.5f, 0, 640, 1, 0, -1},
        {"d 11", 640, 11, 320.5f, 0, 640, 1, 16, 319},
        {"d 640", 640, 640, 320.5f, 0, 640, 1, 1, 320},
        {"d 641 too far", 640, 641, 320.5f, 0, 640, 1, 0, -1},
        // A depth buffer of 320 entries a row.
        {"narrow, d 30: 4 x 4", 192, 30, 96.5f, 0, 192, 1, 16, 95},
        {"narrow, d 31: 3 x 3", 192, 31, 96.5f, 0, 192, 1, 9, 95},
        {"wide, d 61: 4 x 4", 640, 61, 320.5f, 0, 640, 1, 16, 319},
        {"wide, d 62: 3 x 3", 640, 62, 320.5f, 0, 640, 1, 9, 319},
        {"1 x 1 at right - 1", 640, 300, 99.5f, 0, 100, 1, 0, -1},
        {"1 x 1 at right - 2", 640, 300, 98.5f, 0, 100, 1, 1, 98},
        {"4 x 4 at left", 640, 20, 30.5f, 30, 640, 1, 0, -1},
        {"4 x 4 at left + 1", 640, 20, 31.5f, 30, 640, 1, 16, 30},
        {"dead point", 640, 100, 320.5f, 0, 640, 0, 0, -1},
    };
    for (const PointCase& c : cases) {
        int32_t first = 0;
        EXPECT_EQ(PlotOne(c, DepthFor(c.d), 0xFFFF, &first), c.drawn) << c.what;
        EXPECT_EQ(first, c.firstColumn) << c.what;
    }
}

TEST(RasterPoints, CentreDepthDecides) {
    gViewScale = 1.0f;
    const PointCase c{"", 640, 100, 320.5f, 0, 640, 1, 0, -1};
    const float z = DepthFor(100);
    // The depth is cut to a whole number: about 2355.5 becomes 2355. A stored 2355 hides the
    // point, and 2356 lets its 3 x 3 square through.
    const auto depth = static_cast<uint16_t>(z);
    EXPECT_EQ(PlotOne(c, z, depth), 0) << "equal depth is not drawn";
    EXPECT_EQ(PlotOne(c, z, static_cast<uint16_t>(depth + 1)), 9);
    EXPECT_EQ(PlotOne(c, -z, 0xFFFF), 0) << "behind the viewer";
}

} // namespace
