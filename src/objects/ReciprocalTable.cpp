/*
 * Builds the span tables; until InitReciprocalTable has run, both hold only zeros, which reads as
 * every pixel hidden.
 */
#include "objects/ReciprocalTable.h"

float gSpanReciprocals[kReciprocalEntries];
uint8_t gSpanColumnMask[kReciprocalEntries];

namespace {

constexpr uint8_t kColumnDrawn = 255;

} // namespace

int32_t InitReciprocalTable() {
    gSpanReciprocals[0] = gSpanReciprocals[1] = 0.0f;
    // Indexing is shifted by one: entry 5 holds 1/4, or 0.25.
    for (int32_t i = 2; i < kReciprocalEntries; ++i) gSpanReciprocals[i] = 1.0f / static_cast<float>(i - 1);
    for (uint8_t& mask : gSpanColumnMask) mask = kColumnDrawn;
    return 1;
}
