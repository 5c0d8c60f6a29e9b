#pragma once
#include <cstdint>

// Rotation rows with the translation in the fourth column: a point p goes to R p + t.
struct Matrix34 {
    float m[3][4];
};

void CopyMatrix34(Matrix34* destination, const Matrix34* source);
// out = a x b (b applied first); out may be a or b.
void MultiplyMatrix34(Matrix34* out, const Matrix34* a, const Matrix34* b);
float SqrtFloat(float x);
