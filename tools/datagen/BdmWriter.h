#pragma once
// Builds binary model files (".bdm") byte by byte: little-endian, packed, no header. The game only
// reads them; this is the tools' and tests' side.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class BdmWriter {
public:
    struct Face {
        int16_t a, b, c;
        int16_t bitmap;
    };

    void I16(int16_t v) { Raw(&v, 2); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Vec(float x, float y, float z) {
        F32(x);
        F32(y);
        F32(z);
    }
    void Line(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back('\n');
    }

    // One model block; vertices are (x, y, z) triples. The bounds are computed as the text loader does.
    void Block(const std::vector<std::string>& bitmaps, const std::vector<float>& vertices,
               const std::vector<Face>& faces) {
        I16(static_cast<int16_t>(bitmaps.size()));
        I32(static_cast<int32_t>(vertices.size() / 3));
        I32(static_cast<int32_t>(faces.size()));
        for (const std::string& b : bitmaps) Line(b);
        for (float v : vertices) F32(v);
        for (const Face& f : faces) {
            I16(f.a);
            I16(f.b);
            I16(f.c);
        }
        for (size_t i = 0; i < faces.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                F32(i < m_uv.size() ? m_uv[i][2 * k] : static_cast<float>(k));
                F32(i < m_uv.size() ? m_uv[i][2 * k + 1] : static_cast<float>(i));
            }
        m_uv.clear();
        for (const Face& f : faces) I16(f.bitmap);
        float radius = 0, extents[3] = {0, 0, 0}, top = 0;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            float d = 0;
            for (int k = 0; k < 3; ++k) {
                const float a = vertices[i + k] < 0 ? -vertices[i + k] : vertices[i + k];
                if (a > extents[k]) extents[k] = a;
                d += vertices[i + k] * vertices[i + k];
            }
            if (d > radius) radius = d;
            if (i == 0 || vertices[i + 1] > top) top = vertices[i + 1];
        }
        F32(Root(radius));
        Vec(extents[0], extents[1], extents[2]);
        F32(top);
    }
    // A block of one triangle on one bitmap.
    void Triangle(const std::string& bitmap, float size = 1.0f) {
        Block({bitmap}, {0, 0, 0, size, 0, 0, 0, size, 0}, {{0, 1, 2, 0}});
    }
    // A block of one box on one bitmap, half width w, height h, half depth d, standing on y0; each
    // side shows the whole 8 x 8 bitmap.
    void Box(const std::string& bitmap, float w, float h, float d, float y0 = 0.0f) {
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) {
            v.push_back((i & 1) ? w : -w);
            v.push_back((i & 2) ? y0 + h : y0);
            v.push_back((i & 4) ? d : -d);
        }
        static const int16_t kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        std::vector<Face> faces;
        for (const auto& q : kQuads) {
            faces.push_back({q[0], q[1], q[2], 0});
            faces.push_back({q[0], q[2], q[3], 0});
            m_uv.push_back({0, 0, 7, 0, 7, 7});
            m_uv.push_back({0, 0, 7, 7, 0, 7});
        }
        Block({bitmap}, v, faces);
    }
    // A plain model of one box with the bounds and ports of the small layouts.
    static std::vector<uint8_t> PlainBox(const std::string& bitmap, float w, float h, float d) {
        BdmWriter w8;
        w8.Box(bitmap, w, h, d);
        w8.Bounds(w, 2);
        w8.Points(0);
        w8.Wreck(0, bitmap);
        return w8.m_bytes;
    }
    // A turreted model of boxes: a hull, a head on it and a gun out of the head.
    static std::vector<uint8_t> TurretBoxes(const std::string& bitmap) {
        BdmWriter w;
        w.Box(bitmap, 110, 60, 160);
        w.Box(bitmap, 60, 40, 60, 60);
        w.Box(bitmap, 10, 10, 90, 80);
        w.Bounds(200, 3);
        w.I32(1);
        w.I32(1);
        w.Vec(0, 60, 0);
        w.Vec(0, 20, 60);
        w.Vec(0, 0, -1);
        w.Points(2);
        w.Wreck(1, bitmap);
        return w.m_bytes;
    }
    void Bounds(float radius, int32_t spheres) {
        F32(radius);
        Vec(0, 0, 0);
        I32(spheres);
        for (int32_t i = 0; i < spheres; ++i) {
            Vec(1, 1, 1);
            Vec(0, 0, static_cast<float>(i));
            F32(2);
        }
    }
    void Points(int32_t count) {
        I32(count);
        for (int32_t i = 0; i < count; ++i) Vec(static_cast<float>(i), 1, 2);
    }
    void Wreck(int32_t count, const std::string& bitmap) {
        I32(count);
        for (int32_t i = 0; i < count; ++i) Vec(static_cast<float>(i), 0, 0);
        for (int32_t i = 0; i < count; ++i) Triangle(bitmap);
    }
    // The four layouts with small contents.
    static std::vector<uint8_t> Plain(const std::string& bitmap, int32_t ports = 1, int32_t wreck = 1) {
        BdmWriter w;
        w.Triangle(bitmap, 4);
        w.Bounds(4, 2);
        w.Points(ports);
        w.Wreck(wreck, bitmap);
        return w.m_bytes;
    }
    static std::vector<uint8_t> Turret(const std::string& bitmap) {
        BdmWriter w;
        for (int k = 0; k < 3; ++k) w.Triangle(bitmap, static_cast<float>(k + 1));
        w.Bounds(5, 3);
        w.I32(1);
        w.I32(1);
        w.Vec(0, 2, 0);
        w.Vec(0, 0, 1);
        w.Vec(0, 0, -1);
        w.Points(2);
        w.Wreck(1, bitmap);
        return w.m_bytes;
    }
    static std::vector<uint8_t> Plunger(const std::string& bitmap) {
        BdmWriter w;
        for (int k = 0; k < 8; ++k) w.Triangle(bitmap, static_cast<float>(k + 1));
        w.Bounds(6, 4);
        for (int k = 0; k < 4; ++k) w.I32(1);
        for (int k = 0; k < 6; ++k) w.Vec(static_cast<float>(k), 0, 0);
        w.F32(10);
        w.F32(20);
        w.Wreck(0, bitmap);
        return w.m_bytes;
    }
    static std::vector<uint8_t> Shot(const std::string& bitmap) {
        BdmWriter w;
        w.Triangle(bitmap, 8);
        w.Bounds(8, 1);
        w.I32(1); // one collision polygon: a square
        w.I32(4);
        w.Vec(0, 1, 0);
        const float square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
        for (const auto& p : square) w.Vec(p[0], p[1], p[2]);
        for (const auto& p : square) w.Vec(p[2], 0, p[0]);
        w.Points(1);
        w.Points(2);
        w.Wreck(0, bitmap);
        return w.m_bytes;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<std::array<float, 6>> m_uv; // the next block's (u, v) triples, when given

private:
    void Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    static float Root(float x) {
        float r = x > 1 ? x : 1;
        for (int i = 0; i < 30; ++i) r = 0.5f * (r + x / r);
        return x > 0 ? r : 0;
    }
};
