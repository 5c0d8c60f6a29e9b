#pragma once

constexpr int kBezierRows = 9;

// The cubic Bezier weights for t = 0, 1/8, 2/8 ... 1: row i holds ((1 - t)^3, 3 t (1 - t)^2,
// 3 t^2 (1 - t), t^3), so row 0 is the first point alone and row 8 the last.
extern float gBezierWeights[kBezierRows][4];
void InitBezierTable();
