/*
 * Fills the table in one pass, with k + 1 keeping the divisor off zero.
 */
#include "world/ReciprocalTableB.h"

float gReciprocalTableB[kReciprocalTableBSize];

void InitReciprocalTableB() {
    for (int k = 0; k < kReciprocalTableBSize; ++k) gReciprocalTableB[k] = 1.0f / static_cast<float>(k + 1);
}
