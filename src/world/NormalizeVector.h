#pragma once

// out = in / |in|; a vector of length exactly 1 is copied, and a zero vector, which has no direction,
// stays zero.
void NormalizeVector(float* out, const float* in);
