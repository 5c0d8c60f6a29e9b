/*
 * Turns bytes into polygon records that mix usable values with NaNs, infinities, null pointers and
 * impossible image sizes. ByteStream deals out the bytes, and PolygonBatch::Make spends them on
 * corners, coordinates, images, tables and flags before wiring up the record. The order of those
 * reads decides what a byte means, so moving one changes the polygon a saved input gives. Returned
 * records are valid as long as their batch.
 */
#pragma once
// Polygons of every sort, sound and broken, from a stream of bytes: the fuzz target's input or a
// seeded generator. Everything a polygon points to lives in the batch.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "render/PolygonRecord.h"

class ByteStream {
public:
    ByteStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Past the end it gives zeros, so Make can always finish; Coordinate then answers NaN, since
    // kind 0 picks the first case.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word() { return Byte() | (Byte() << 8) | (Byte() << 16) | (uint32_t{Byte()} << 24); }
    bool Empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

class PolygonBatch {
public:
    static constexpr int32_t kMostCorners = 30;

    // A float near the frame mostly, sometimes one no rasterizer should trust.
    static float Coordinate(ByteStream& in, float low, float high) {
        const uint8_t kind = in.Byte();
        switch (kind % 16) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            // The low four bits chose the case, so the sign comes from the next one: byte 3 gives
            // -3.0e38, byte 19 gives 3.0e38.
            return (kind & 16) ? 3.0e38f : -3.0e38f;
        case 4:
            return (kind & 16) ? 70000.0f : -70000.0f;
        case 5:
            return static_cast<float>(static_cast<int32_t>(in.Byte()) - 64); // whole numbers, shared corners
        case 6: {
            float f;
            const uint32_t bits = in.Word();
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        default:
            return low + (high - low) * static_cast<float>(in.Word() & 0xFFFFFF) / 16777216.0f;
        }
    }

    PolygonRecord* Make(ByteStream& in, int32_t frameWidth, int32_t frameHeight) {
        Polygon& p = m_polygons.emplace_back();
        const int32_t count = in.Byte() % (kMostCorners + 1);
        const float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
        // The spare corner keeps the vectors filled when count is 0, so the modulo by
        // pointers.size() below has no zero divisor.
        p.corners.resize(static_cast<size_t>(count) + 1);
        for (ScreenVertex& v : p.corners) {
            v.x = Coordinate(in, -0.25f * w, 1.25f * w);
            v.y = Coordinate(in, -0.25f * h, 1.25f * h);
            v.z = Coordinate(in, 0.0f, 65535.0f);
            v.w = Coordinate(in, 0.00001f, 1.0f);
        }
        for (ScreenVertex& v : p.corners) p.pointers.push_back(&v);
        if (in.Byte() % 32 == 0) p.pointers[in.Byte() % p.pointers.size()] = nullptr;
        // Two floats for each of count + 1 corners, then the point triples with one spare: count 4
        // gives 10 + 12 + 3 = 25 floats, the points starting at index 10.
        p.coords.resize(2 * (static_cast<size_t>(count) + 1) + 3 * static_cast<size_t>(count) + 3);
        for (float& c : p.coords) c = Coordinate(in, -8.0f, 72.0f);
        p.coords2.resize(2 * (static_cast<size_t>(count) + 1));
        for (float& c : p.coords2) c = Coordinate(in, -8.0f, 72.0f);
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t tw = static_cast<int32_t>(in.Byte() % 70) - 2,
                          th = static_cast<int32_t>(in.Byte() % 70) - 2;
            // Sizes run from -2 to 67. Without a positive area there are no texels and a null
            // pixel pointer, but the image keeps its odd size.
            p.texels[t].resize(tw > 0 && th > 0 ? static_cast<size_t>(tw) * th : 0);
            for (uint8_t& texel : p.texels[t]) texel = static_cast<uint8_t>(in.Byte() | 0x80);
            p.images[t] = TextureImage{static_cast<int16_t>(tw), static_cast<int16_t>(th),
                                       p.texels[t].empty() ? nullptr : p.texels[t].data()};
        }
        for (int32_t i = 0; i < 256; ++i) p.table[i] = static_cast<uint8_t>(i ^ in.Byte());
        p.alive.resize(static_cast<size_t>(count) + 1);
        for (uint8_t& a : p.alive) a = in.Byte() & 1;
        PolygonRecord& r = p.record;
        r.vertexCount = count;
        r.flags = in.Word();
        if (in.Byte() % 8 == 0) r.flags &= ~uint32_t{kPolyPointKind | kPolyPointKind2};
        if (r.flags & (kPolyPointKind | kPolyPointKind2)) {
            // Points reuse the fields: vertices leads to the float triples behind the coordinate
            // pairs, coords to the alive bytes, and texture is a colour from 0 to 255.
            r.vertices = reinterpret_cast<ScreenVertex**>(p.coords.data() + 2 * (count + 1));
            r.coords = reinterpret_cast<float*>(p.alive.data());
            r.texture = reinterpret_cast<const TextureImage*>(uintptr_t{in.Byte()});
        } else {
            r.vertices = p.pointers.data();
            r.coords = in.Byte() % 16 ? p.coords.data() : nullptr;
            // A textured polygon's image may be missing, never a stray address.
            if (r.flags & kPolyTextured)
                r.texture = in.Byte() % 16 ? &p.images[0] : nullptr;
            else
                r.texture = reinterpret_cast<const TextureImage*>(uintptr_t{in.Byte()});
        }
        r.coords2 = in.Byte() % 16 ? p.coords2.data() : nullptr;
        r.texture2 = in.Byte() % 16 ? &p.images[1] : nullptr;
        r.shadeTable = in.Byte() % 16 ? p.table : nullptr;
        r.remapTable = in.Byte() % 16 ? p.table : nullptr;
        return &r;
    }

private:
    // The record points into its own siblings, table and images among them, so a copied or moved
    // Polygon would still refer to the old one.
    struct Polygon {
        std::vector<ScreenVertex> corners;
        std::vector<ScreenVertex*> pointers;
        std::vector<float> coords, coords2;
        std::vector<uint8_t> texels[2];
        TextureImage images[2];
        uint8_t table[256];
        std::vector<uint8_t> alive;
        PolygonRecord record{};
    };
    // A deque leaves its elements in place when it grows at the end, so records handed out by
    // earlier Make calls stay valid; a vector would move them.
    std::deque<Polygon> m_polygons;
};
