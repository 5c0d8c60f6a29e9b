#pragma once
#include <cstdint>

// The world's measures. The world is a square of 131072 units a side on x and z with its origin at a
// corner. The ground cuts it into 256 x 256 terrain cells of 512 units, the world grid (the spatial
// index) into 32 x 32 squares of 4096 units: a whole-unit coordinate shifted right by kCellShift or
// kSquareShift is its cell or its square. The ...Units constants are whole units, the ...Size ones
// the same lengths as floats.
constexpr int32_t kCellShift = 9;
constexpr int32_t kCellUnits = 1 << kCellShift;            // 512
constexpr int32_t kTerrainSize = 256;                      // cells a side
constexpr int32_t kWorldUnits = kTerrainSize * kCellUnits; // 131072
constexpr int32_t kSquareShift = 12;
constexpr int32_t kSquareUnits = 1 << kSquareShift;             // 4096
constexpr int32_t kSquaresPerSide = kWorldUnits / kSquareUnits; // 32

constexpr float kWorldSize = static_cast<float>(kWorldUnits); // 131072.0f
constexpr float kCellSize = static_cast<float>(kCellUnits);   // 512.0f

// The three ways the game asks whether a point is in the world; they differ on purpose at the edges.
// NaN fails every comparison and so every test.

// 0 <= x, z < 131072: the points the world grid has a square for (-0 counts as 0).
inline int32_t IsWorldPoint(float x, float z) {
    return x >= 0.0f && x < kWorldSize && z >= 0.0f && z < kWorldSize ? 1 : 0;
}

// 0 < x, z < 131072: strictly between the edges, as placements, random points and the camera want.
inline bool IsInsideWorldEdges(float x, float z) {
    return x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize;
}

// margin <= x, z <= 131072 - margin: room for a body that reaches margin from its centre.
inline bool IsInsideWorldBy(float x, float z, float margin) {
    return margin <= x && x <= kWorldSize - margin && margin <= z && z <= kWorldSize - margin;
}
