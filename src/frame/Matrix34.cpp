#include "frame/Matrix34.h"

#include <cmath>
#include <cstring>

void CopyMatrix34(Matrix34* destination, const Matrix34* source) {
    std::memcpy(destination, source, sizeof(Matrix34));
}

void MultiplyMatrix34(Matrix34* out, const Matrix34* a, const Matrix34* b) {
    Matrix34 t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double v = double(a->m[r][0]) * b->m[0][c] + double(a->m[r][1]) * b->m[1][c] +
                       double(a->m[r][2]) * b->m[2][c];
            if (c == 3) v += a->m[r][3];
            t.m[r][c] = static_cast<float>(v);
        }
    }
    *out = t;
}

float SqrtFloat(float x) {
    return static_cast<float>(std::sqrt(double(x)));
}
