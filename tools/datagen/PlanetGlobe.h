#pragma once
// The sample planet: a globe of bands from pole to pole and slices round the upright axis, each face
// turning outward as the box models' do, its texture wrapped once round it, upright. The campaign map
// clothes it in each planet's own texture. Written as a text
// model and as a binary model of the same faces, so both programs show the same planet.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BdmWriter.h"

namespace planet_globe {

constexpr int kBands = 8, kSlices = 12;
constexpr float kRadius = 120.0f;
constexpr int kFaces = 2 * kSlices * (kBands - 1); // one triangle at each pole, two elsewhere
// The bitmap the model names: as large as the planet textures, so that its texture points span them.
constexpr const char* kSkin = "globe.bmp";
constexpr const char* kSkinInText = "_globe.tga"; // the text models' way of naming it

// A corner of the globe in the game's axes, with its texture point as a share of the bitmap.
struct Corner {
    float x, y, z, u, v;
};

inline Corner CornerAt(int band, int slice) {
    const float pi = 3.14159265f;
    const float polar = pi * static_cast<float>(band) / kBands;
    const float around = 2.0f * pi * static_cast<float>(slice) / kSlices;
    // Seen from outside, u runs the way the bitmap's columns do; v from the bottom pole up, as the
    // bitmap's rows are kept bottom first.
    return {kRadius * std::sin(polar) * std::cos(around), kRadius * std::cos(polar),
            kRadius * std::sin(polar) * std::sin(around), 1.0f - static_cast<float>(slice) / kSlices,
            1.0f - static_cast<float>(band) / kBands};
}

// Calls face(a, b, c) for every face, corners as (band, slice) pairs: down a band and on round the
// globe turns the way the boxes' sides do, seen from outside.
template <typename Fn> void ForEachFace(Fn face) {
    for (int band = 0; band < kBands; ++band)
        for (int slice = 0; slice < kSlices; ++slice) {
            if (band > 0) face(band, slice, band, slice + 1, band + 1, slice);
            if (band < kBands - 1) face(band + 1, slice, band, slice + 1, band + 1, slice + 1);
        }
}

// The text model, in the model files' own axes (a game point (x, y, z) is written (-x, z, y), and v
// from the other edge).
inline std::string Text() {
    std::string faces;
    auto vertex = [&](int band, int slice) {
        const Corner c = CornerAt(band, slice);
        char line[160];
        std::snprintf(line, sizeof line, "\t\t\t\t\t{ %.3f %.3f %.3f %.3f %.3f }\n", -c.x, c.z, c.y, c.u,
                      1.0f - c.v);
        faces += line;
    };
    ForEachFace([&](int b0, int s0, int b1, int s1, int b2, int s2) {
        vertex(b0, s0);
        vertex(b1, s1);
        vertex(b2, s2);
    });
    return std::string("SDFVersion 1.0\nDefine TexArray skin {\n  # TexControl {\n    fileName ") +
           kSkinInText + "\n  }\n}\n" +
           "Define Group planet {\n  Define Model planet {\n    Use TexArray skin\n    Surface {\n"
           "      TexIndex 0\n      Triangles {\n        vertexList {\n"
           "          format { texturedVertices }\n          vertices {\n" +
           faces + "          }\n        }\n      }\n    }\n  }\n}\n";
}

// The binary model on the skin of `side` x `side` texels.
inline std::vector<uint8_t> Binary(int side) {
    std::vector<float> vertices;
    for (int band = 0; band <= kBands; ++band)
        for (int slice = 0; slice <= kSlices; ++slice) {
            const Corner c = CornerAt(band, slice);
            vertices.insert(vertices.end(), {c.x, c.y, c.z});
        }
    const float last = static_cast<float>(side - 1);
    BdmWriter w;
    std::vector<BdmWriter::Face> faces;
    ForEachFace([&](int b0, int s0, int b1, int s1, int b2, int s2) {
        auto index = [](int band, int slice) { return static_cast<int16_t>(band * (kSlices + 1) + slice); };
        faces.push_back({index(b0, s0), index(b1, s1), index(b2, s2), 0});
        const Corner c0 = CornerAt(b0, s0), c1 = CornerAt(b1, s1), c2 = CornerAt(b2, s2);
        w.m_uv.push_back({c0.u * last, c0.v * last, c1.u * last, c1.v * last, c2.u * last, c2.v * last});
    });
    w.Block({kSkin}, vertices, faces);
    w.Bounds(kRadius, 2);
    w.Points(0);
    w.Wreck(0, kSkin);
    return w.m_bytes;
}

} // namespace planet_globe
