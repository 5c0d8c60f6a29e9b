/*
 * Computes each cell's darkness in two stages. The first casts a ray per cell into a temporary map
 * and blurs that into the cell's light; the second adds the slope's shade, dithered for light and
 * plain for objectLight. The heights, the grid size and gTerrainMaxHeight must be in place before
 * LightTerrainCells runs.
 */
#include "render/TerrainShadows.h"

#include <algorithm>
#include <cmath>

#include "frame/GameHeap.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TerrainRandom.h"

namespace {

constexpr float kRayStep = 128.0f;
constexpr float kShadeCeiling = 6.9f; // the slope shade in its own units; x 16 gives the light byte
constexpr float kShadeScale = 16.0f;
constexpr float kNinth = 0.11111111f;
constexpr float kRandomScale = 1.0f / static_cast<float>(kTerrainRandomMax);

// The light from the slope, 0 (dark) .. 6.9 (full).
float SlopeShade(int32_t column, int32_t row, const float* direction) {
    return std::clamp(SlopeLight(column, row, direction) * kShadeCeiling, 0.0f, kShadeCeiling);
}

// Shade 6.9 gives 0, 5 gives 1.9 x 16 = 30, and 0 gives 110, the same as kShadowLight.
uint8_t Darkness(float shade) {
    return static_cast<uint8_t>((kShadeCeiling - std::clamp(shade, 0.0f, kShadeCeiling)) * kShadeScale);
}

void Normalise(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int32_t i = 0; i < 3; ++i) v[i] /= length;
}

} // namespace

uint8_t CastTerrainShadow(int32_t column, int32_t row, const float* d) {
    float p[3] = {kCellSize * static_cast<float>(column),
                  static_cast<float>(TerrainCellAt(column, row).height), kCellSize * static_cast<float>(row)};
    // The ray climbs every step, so it passes the highest ground in a bounded number of them.
    if (!(d[1] > 0.0f)) return 0;
    // The step comes before the test, so the starting corner cannot hide itself. Above the highest
    // ground nothing can block the ray.
    while (p[1] < static_cast<float>(gTerrainMaxHeight)) {
        for (int32_t i = 0; i < 3; ++i) p[i] += kRayStep * d[i];
        if (GetTerrainHeight(p[0], p[2]) > p[1]) return kShadowLight;
    }
    return 0;
}

// Three hidden cells of nine sum to 330 and give 36. The & 255 takes row -1 to row 255; map
// entries outside a smaller grid are 0 and count as lit.
uint8_t BlurShadowMap(const uint8_t* map, int32_t column, int32_t row) {
    int32_t sum = 0;
    for (int32_t r = row - 1; r <= row + 1; ++r)
        for (int32_t c = column - 1; c <= column + 1; ++c) sum += map[(r & 255) * 256 + (c & 255)];
    return static_cast<uint8_t>(std::clamp(static_cast<float>(sum) * kNinth, 0.0f, 255.0f));
}

uint8_t ShadeCellVertex(int32_t column, int32_t row, const float* direction, uint8_t* plain) {
    *plain = 0;
    if (!gLightingOn) return 0;
    const float a = SlopeShade(column, row, direction);
    *plain = Darkness(a);
    const float r = static_cast<float>(TerrainRandom());
    float v;
    // The spread around a is 2 wide at both ends, grows from 1 to 3 between 3 and 4.5, then
    // shrinks from about 3.7 to 1.7 towards 6. Shade 5 has width 3, so v lies between 3.5 and 6.5
    // and the darkness between 6 and 54.
    if (a < 3.0f || a >= 6.0f) {
        v = a + r * (2.0f * kRandomScale) - 1.0f;
    } else if (a < 4.5f) {
        const float width = 3.0f - 1.33333f * (4.5f - a);
        v = a + width * (r * kRandomScale - 0.5f);
    } else {
        const float width = 1.0f + 1.33333f * (6.5f - a);
        v = a + width * (r * kRandomScale - 0.5f);
    }
    return Darkness(v);
}

void LightTerrainCells() {
    const int32_t rows = gTerrainRows, columns = gTerrainCols;
    float shadow[3] = {-1.0f, 1.0f, 1.0f};
    Normalise(shadow);
    uint8_t* map = static_cast<uint8_t*>(GameAlloc(kShadowMapBytes));
    if (map) {
        std::fill(map, map + kShadowMapBytes, 0);
        // The whole map is cast before any blurring, since each mean also reads the next row. The
        // index leaves room for 256 rows and columns at most.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) map[r * 256 + c] = CastTerrainShadow(c, r, shadow);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) TerrainCellAt(c, r).light = BlurShadowMap(map, c, r);
        GameFree(map);
    } else {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) TerrainCellAt(c, r).light = 0;
    }
    float slope[3] = {-1.0f, 2.0f, 1.0f};
    Normalise(slope);
    ResetTerrainRandom();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TerrainCell& cell = TerrainCellAt(c, r);
            // The blurred shadow left by the first stage, read before light is overwritten.
            const int32_t s = cell.light;
            uint8_t plain = 0;
            const int32_t dithered = ShadeCellVertex(c, r, slope, &plain);
            cell.light = static_cast<uint8_t>(std::min(s + dithered, int32_t{kShadowLight}));
            cell.objectLight = static_cast<uint8_t>(std::min(s + plain, int32_t{kShadowLight}));
        }
}
