/*
 * Builds a heap table of truncated 16.16 reciprocals; a repeated init refills the same block, and
 * freeing nulls the pointer so that a later init allocates anew.
 */
#include "render/FixedReciprocalTable.h"

#include "frame/GameHeap.h"

int32_t* gFixedReciprocalTable = nullptr;

int32_t InitFixedReciprocalTable() {
    if (!gFixedReciprocalTable)
        gFixedReciprocalTable = static_cast<int32_t*>(GameAlloc(kFixedReciprocalEntries * sizeof(int32_t)));
    if (!gFixedReciprocalTable) return 0;
    gFixedReciprocalTable[0] = 0;
    // Integer division truncates: entry 3 is 21845, entry 1023 is 64.
    for (int32_t i = 1; i < kFixedReciprocalEntries; ++i) gFixedReciprocalTable[i] = 0x10000 / i;
    return 1;
}

int32_t FreeFixedReciprocalTable() {
    GameFree(gFixedReciprocalTable);
    gFixedReciprocalTable = nullptr;
    return 1;
}
