#include "frame/NumberTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

float* gPropTable = nullptr;

static bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

int32_t LoadPropFile() {
    if (!gPropTable) gPropTable = static_cast<float*>(GameAlloc(kPropRows * kPropColumns * sizeof(float)));
    if (!gPropTable) return 0;
    FILE* stream = OpenPackEntryStream("data\\propfile.txt", nullptr);
    if (!stream) return 0;
    for (int c = 0; c < kPropColumns; ++c) gPropTable[c] = 1.0f;
    char line[510];
    char number[496];
    for (int r = 1; r < kPropRows; ++r) {
        gPropTable[r * kPropColumns] = 1.0f;
        if (!std::fgets(line, sizeof line, stream)) {
            DebugPrint("Not enough numbers in propfile.txt line %d\n", r + 1);
            ClosePackEntryStream(stream);
            return 0;
        }
        const char* p = line;
        for (int c = 1; c < kPropColumns; ++c) {
            while (*p && !IsNumberChar(*p)) ++p;
            if (!*p) {
                DebugPrint("Not enough numbers in propfile.txt line %d\n", r + 1);
                ClosePackEntryStream(stream);
                return 0;
            }
            size_t n = 0;
            // A run longer than the buffer is cut; the rest of it is skipped.
            while (IsNumberChar(*p)) {
                if (n + 1 < sizeof number) number[n++] = *p;
                ++p;
            }
            number[n] = 0;
            gPropTable[r * kPropColumns + c] = static_cast<float>(std::strtod(number, nullptr));
        }
        for (; *p; ++p) {
            if (IsNumberChar(*p)) {
                DebugPrint("Too many numbers in propfile.txt line %d\n", r + 1);
                ClosePackEntryStream(stream);
                return 0;
            }
        }
    }
    ClosePackEntryStream(stream);
    return 1;
}

float GetPropValue(int32_t row, int32_t column) {
    if (!gPropTable || row < 0 || row >= kPropRows || column < 0 || column >= kPropColumns) return 1.0f;
    return gPropTable[row * kPropColumns + column];
}

void FreePropFile() {
    GameFree(gPropTable);
    gPropTable = nullptr;
}
