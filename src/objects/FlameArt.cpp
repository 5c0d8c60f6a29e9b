/*
 * Draws a flame between two points as a cloud of see-through triangles. Scatter fixes the
 * triangles once, when the object is made, in a unit space whose z axis runs along the flame.
 * DrawBeam then stretches, widens and spins them and scrolls their texture, all from f, the share
 * of the flame's life that has passed, so nothing is carried over from one draw to the next.
 */
#include "objects/FlameArt.h"

#include <cstring>

#include "frame/Display.h"
#include "frame/Matrix34.h"
#include "frame/SineTable.h"
#include "objects/BeamTextures.h"
#include "objects/LocalRandom.h"
#include "render/ModelSubmit.h"
#include "render/ViewMatrix.h"

namespace {

constexpr uint32_t kPrototypeFlags = 285; // textured, perspective, depth tested and written, see-through
constexpr uint32_t kCopyFlags = 281;      // the same without perspective
constexpr float kPrototypeWidening = 0.5f;
constexpr float kCopyWidening = 0.75f;
constexpr float kScrollTexels = 64.0f;
constexpr float kStartWidth = 80.0f;
constexpr float kWidthGrowth = 250.0f; // 80 to 330 over the life
constexpr float kStretch = 1.3f;
constexpr int32_t kEighthTurn = 256; // 45 degrees in 2048ths
constexpr int32_t kViewDistanceMargin = 1024;

} // namespace

FlameArt::FlameArt() : m_texture(LoadBeamTexture("flame.bmp")), m_polygonFlags(kPrototypeFlags) {
    Scatter(kPrototypeWidening);
}

FlameArt::FlameArt(const FlameArt& prototype)
    : Art(prototype), m_texture(prototype.m_texture), m_polygonFlags(kCopyFlags) {
    // The texture is shared with the prototype, but the triangles are scattered afresh and up to
    // 1.0 from the axis instead of 0.75.
    Scatter(kCopyWidening);
}

// Each corner from the low 8 bits of one value: a direction of eight, a height step of eight and a
// distance from the axis of four; the second and third corners turn near the first's direction.
void FlameArt::Scatter(float widening) {
    for (int32_t t = 0; t < kTriangles; ++t) {
        int32_t firstDirection = 0;
        for (int32_t c = 0; c < 3; ++c) {
            // For example 181 gives direction 5, height step 6 and distance step 2: with widening
            // 0.5 the corner lies 0.68 x 2/3 = 0.45 from the axis at z 0.36. The reach grows with
            // the height step, so the flame is narrow at its start and wide at its end.
            const int32_t r = LocalRandom() & 0xff;
            int32_t d = r & 7;
            // The mask wraps the direction round the circle: two steps below 0 is 6.
            if (c == 1) d = (firstDirection + (r & 3) - 2) & 7;
            if (c == 2) d = (firstDirection + (r & 3) - 1) & 7;
            if (c == 0) firstDirection = d;
            const int32_t o = (r >> 3) & 7, q = (r >> 6) & 3;
            const float k = widening * static_cast<float>(o) / 7.0f + 0.25f;
            const float reach = k * static_cast<float>(q) / 3.0f;
            float* v = m_vertices + 3 * (3 * t + c);
            v[0] = -reach * SinOf(d * kEighthTurn);
            v[1] = reach * CosOf(d * kEighthTurn);
            v[2] = static_cast<float>(o) / 7.0f - 0.5f;
            float* uv = m_uv + 2 * (3 * t + c);
            uv[0] = 12.5f * static_cast<float>(q) + 0.5f;
            uv[1] = 7.875f * static_cast<float>(o) + 0.5f;
        }
    }
}

void FlameArt::DrawBeam(const float* start, const float* end, float f) {
    // The scroll goes into a working copy; adding it to m_uv itself would pile up from draw to
    // draw.
    const float scroll = kScrollTexels * f;
    for (int32_t i = 0; i < kVertices; ++i) {
        m_uvWork[2 * i] = m_uv[2 * i];
        m_uvWork[2 * i + 1] = m_uv[2 * i + 1] + scroll;
    }
    const float w = kWidthGrowth * f + kStartWidth;
    float u[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const float length = SqrtFloat(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (length > 0.0f)
        for (float& c : u) c /= length;
    // A level vector square to the flame's direction; its length is that of the direction's
    // horizontal part, so it has to be brought back to 1.
    float side[3] = {u[2], 0.0f, -u[0]};
    const float sideLength = SqrtFloat(side[0] * side[0] + side[2] * side[2]);
    if (sideLength != 0.0f && sideLength != 1.0f) {
        side[0] /= sideLength;
        side[2] /= sideLength;
    }
    const float third[3] = {u[1] * side[2] - u[2] * side[1], u[2] * side[0] - u[0] * side[2],
                            u[0] * side[1] - u[1] * side[0]};
    // The model is centred on the midpoint, so the stretch reaches past both ends alike: a flame
    // of length 1000 is drawn 1300 long, 150 beyond each point.
    const float axis = kStretch * length;
    Matrix34 basis = {{{side[0] * w, third[0] * w, u[0] * axis, (start[0] + end[0]) * 0.5f},
                       {side[1] * w, third[1] * w, u[1] * axis, (start[1] + end[1]) * 0.5f},
                       {side[2] * w, third[2] * w, u[2] * axis, (start[2] + end[2]) * 0.5f}}};
    // About one full turn over the life. The spin is multiplied in on the basis's right, so it
    // acts in model space, round the flame's own axis.
    const int32_t turn = static_cast<int32_t>(f * 2047.0f);
    const float c = CosOf(turn), s = SinOf(turn);
    const Matrix34 spin = {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}};
    Matrix34 model, composite;
    MultiplyMatrix34(&model, &basis, &spin);
    MultiplyMatrix34(&composite, &gViewMatrix, &model);
    for (int32_t t = 0; t < kTriangles; ++t) {
        PolygonRecord& face = m_faces[t];
        face = PolygonRecord{};
        face.vertexCount = 3;
        face.vertices = m_corners + 3 * t;
        face.flags = m_polygonFlags;
        face.coords = m_uvWork + 6 * t;
        face.texture = m_texture;
        // The corners point into m_work, the array handed to the submit call beside the model
        // vertices, and not at m_vertices.
        for (int32_t k = 0; k < 3; ++k) m_corners[3 * t + k] = m_work + 3 * t + k;
    }
    SubmitModelPolygons(&composite, m_polygonFlags, static_cast<float>(gViewDistance - kViewDistanceMargin),
                        nullptr, 0.0f, m_vertices, m_work, kVertices, m_faces, kTriangles, nullptr, nullptr);
}
