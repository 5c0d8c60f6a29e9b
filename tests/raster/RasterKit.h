/*
 * Gives the raster tests a drawing surface and polygons that own their data. A test builds a
 * GuardedFrame and a TestPolygon, chains the attribute setters it needs, passes both to Draw, then
 * reads pixels, depths or the guard band back from the frame. The target and the polygon record
 * hold raw pointers into these objects' vectors, so both must outlive the call. Tests that call
 * span routines directly hold a RoundDown for the length of the test instead.
 */
#pragma once
// Small polygons and frames for the software rasterizer's tests.
#include <cfenv>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/PolygonRecord.h"
#include "render/Rasterizer.h"

// A frame with a guard band around it: what the rasterizer writes outside the frame shows there.
struct GuardedFrame {
    static constexpr int32_t kGuard = 64;
    static constexpr uint8_t kGuardByte = 0xA7;
    // A stray write that happens to store the guard value itself goes unnoticed, as does one that
    // lands beyond the band.
    static constexpr uint16_t kGuardDepth = 0xA7A7;
    int32_t width, height, pitch;
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> depths;

    // The initializers follow declaration order: pitch sizes pixels, and pixels sizes depths. A 64
    // x 48 frame gets pitch 192 and 176 rows, 33792 entries in each buffer.
    GuardedFrame(int32_t w, int32_t h, uint8_t background = 0, uint16_t far = 0xFFFF)
        : width(w), height(h), pitch(w + 2 * kGuard),
          pixels(static_cast<size_t>(pitch) * (h + 2 * kGuard), kGuardByte),
          depths(pixels.size(), kGuardDepth) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                Pixel(x, y) = background;
                Depth(x, y) = far;
            }
    }
    // Coordinates may go down to -kGuard, since the guard is added before the cast to unsigned. At
    // width 64, (0, 0) is entry 64 * 192 + 64 = 12352.
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y + kGuard) * pitch + static_cast<size_t>(x + kGuard);
    }
    uint8_t& Pixel(int32_t x, int32_t y) { return pixels[Index(x, y)]; }
    uint16_t& Depth(int32_t x, int32_t y) { return depths[Index(x, y)]; }
    RasterTarget Target(bool withDepth = true) {
        return RasterTarget{pixels.data() + Index(0, 0),
                            pitch,
                            width,
                            height,
                            withDepth ? depths.data() + Index(0, 0) : nullptr,
                            withDepth ? pitch : 0};
    }
    bool GuardsIntact() const {
        for (int32_t y = -kGuard; y < height + kGuard; ++y)
            for (int32_t x = -kGuard; x < pitch - kGuard; ++x) {
                if (x >= 0 && x < width && y >= 0 && y < height) continue;
                if (pixels[Index(x, y)] != kGuardByte || depths[Index(x, y)] != kGuardDepth) return false;
            }
        return true;
    }
    // The columns of row y holding colour c, as [first, last + 1); {0, 0} when none.
    std::pair<int32_t, int32_t> Run(int32_t y, uint8_t c) {
        // Only the outermost matches count, so a gap inside the run does not show.
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < width; ++x)
            if (Pixel(x, y) == c) {
                if (first < 0) first = x;
                last = x;
            }
        return first < 0 ? std::pair<int32_t, int32_t>{0, 0} : std::pair<int32_t, int32_t>{first, last + 1};
    }
    int32_t Count(uint8_t c) const {
        int32_t n = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) n += pixels[Index(x, y)] == c;
        return n;
    }
};

// A polygon with its own corners and attribute lists.
struct TestPolygon {
    std::vector<ScreenVertex> corners;
    // These point into corners, which must therefore not grow or shrink after construction.
    std::vector<ScreenVertex*> pointers;
    std::vector<float> coords, coords2;
    PolygonRecord record{};

    TestPolygon(std::initializer_list<ScreenVertex> list, uint32_t flags, uint8_t colour = 1)
        : corners(list) {
        for (ScreenVertex& v : corners) pointers.push_back(&v);
        record.vertexCount = static_cast<int32_t>(corners.size());
        record.vertices = pointers.data();
        record.flags = flags;
        // An untextured polygon carries its colour as the pointer's value; Texture() replaces it.
        record.texture = reinterpret_cast<const TextureImage*>(static_cast<uintptr_t>(colour));
    }
    TestPolygon& Coords(std::vector<float> values) {
        coords = std::move(values);
        record.coords = coords.data();
        return *this;
    }
    TestPolygon& Coords2(std::vector<float> values, const TextureImage* image) {
        coords2 = std::move(values);
        record.coords2 = coords2.data();
        record.texture2 = image;
        return *this;
    }
    TestPolygon& Texture(const TextureImage* image) {
        record.texture = image;
        return *this;
    }
};

inline void Draw(GuardedFrame& frame, TestPolygon& p, bool withDepth = true) {
    // Ends the list here, so a record linked earlier is drawn alone.
    p.record.next = nullptr;
    RasterizePolygonList(frame.Target(withDepth), &p.record);
}

// The span routines run with rounding toward minus infinity, as RasterizePolygonList sets it.
struct RoundDown {
    // Initialized before the constructor body runs, so it holds the caller's mode.
    int previous = std::fegetround();
    RoundDown() { std::fesetround(FE_DOWNWARD); }
    ~RoundDown() { std::fesetround(previous); }
};
