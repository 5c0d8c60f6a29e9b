#include "frame/Matrix34.h"

#include <cmath>
#include <cstring>

void CopyMatrix34(Matrix34* destination, const Matrix34* source) {
    // Word copy: NaN payloads and negative zeros must survive unchanged.
    std::memcpy(destination, source, sizeof(Matrix34));
}

void MultiplyMatrix34(Matrix34* out, const Matrix34* a, const Matrix34* b) {
    // Sums are formed wider than float and rounded once per element, into a temporary so that
    // out may alias either input.
    Matrix34 t;
    for (int r = 0; r < 3; ++r) {
        const double a0 = a->m[r][0], a1 = a->m[r][1], a2 = a->m[r][2];
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = static_cast<float>(a0 * b->m[0][c] + a1 * b->m[1][c] + a2 * b->m[2][c]);
        t.m[r][3] = static_cast<float>(a0 * b->m[0][3] + a1 * b->m[1][3] + a2 * b->m[2][3] + a->m[r][3]);
    }
    *out = t;
}

float SqrtFloat(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
