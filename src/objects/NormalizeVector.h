#pragma once

// out = in / |in|; a vector of length exactly 1 is copied. A zero vector has no direction.
void NormalizeVector(float* out, const float* in);
