#pragma once
#include <cstdint>

// 16.16 reciprocals of the polygon fillers and the overhead map: entry 0 is 0, entry i is 0x10000 / i.
constexpr int32_t kFixedReciprocalEntries = 1024;
extern int32_t* gFixedReciprocalTable;

int32_t InitFixedReciprocalTable(); // 1, or 0 when the table cannot be allocated
int32_t FreeFixedReciprocalTable(); // 1
