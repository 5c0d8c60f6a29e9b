/*
 * Scales a vector to unit length; the length is taken before anything is written, so out may be in
 * itself.
 */
#include "world/NormalizeVector.h"

#include "frame/Matrix34.h"

void NormalizeVector(float* out, const float* in) {
    const float length = SqrtFloat(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    if (length == 1.0f || length == 0.0f) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = in[i] / length;
}
