#pragma once
#include <cstdint>

// The software span rasterizer's start-up tables: entry n + 1 of the first is 1/n (entries 0 and 1
// are 0), for stepping texture and shade along spans and edges of up to 642 pixels; the second is
// its line of per-column pixel masks (255 drawn, 0 hidden), which starts with every pixel drawn.
constexpr int32_t kReciprocalEntries = 644;
extern float gSpanReciprocals[kReciprocalEntries];
extern uint8_t gSpanColumnMask[kReciprocalEntries];

int32_t InitReciprocalTable(); // 1
