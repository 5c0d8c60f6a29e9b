#include "frame/NumberTable.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "frame/TextCopy.h"

float* gPropTable = nullptr;

namespace {

constexpr int32_t kPropValues = kPropRows * kPropColumns;

// A number past the largest float (a run of forty digits, say) has no float to become; it is held
// there. Every other number is kept as written: the damage code holds its products at the int range.
constexpr double kPropValueLimit = FLT_MAX;

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// Every factor 1.0: damage unchanged by armour. What the table holds where the file gave no number.
void FillNeutral(float* table) {
    for (int32_t i = 0; i < kPropValues; ++i) table[i] = 1.0f;
}

float ToFactor(const char* text) {
    double value = std::strtod(text, nullptr);
    if (!(value <= kPropValueLimit)) value = kPropValueLimit; // also catches the overflow's infinity
    return static_cast<float>(value);
}

// Reads the 17 lines into rows 1 to 17 of the table; false, with the report given, at the first bad line.
bool ReadRows(FILE* stream, float* table) {
    char line[510];
    char number[496];
    for (int r = 1; r < kPropRows; ++r) {
        if (!std::fgets(line, sizeof line, stream)) {
            DebugPrint("Not enough numbers in propfile.txt line %d\n", r + 1);
            return false;
        }
        const char* p = line;
        for (int c = 1; c < kPropColumns; ++c) {
            while (*p && !IsNumberChar(*p)) ++p;
            if (!*p) {
                DebugPrint("Not enough numbers in propfile.txt line %d\n", r + 1);
                return false;
            }
            const char* start = p;
            while (IsNumberChar(*p)) ++p;
            // A run longer than the buffer is cut; the rest of it is passed over.
            CopyTextInto(number, start, static_cast<size_t>(p - start));
            table[r * kPropColumns + c] = ToFactor(number);
        }
        for (; *p; ++p) {
            if (IsNumberChar(*p)) {
                DebugPrint("Too many numbers in propfile.txt line %d\n", r + 1);
                return false;
            }
        }
    }
    return true;
}

} // namespace

int32_t LoadPropFile() {
    if (!gPropTable) gPropTable = static_cast<float*>(GameAlloc(kPropValues * sizeof(float)));
    if (!gPropTable) return 0;
    // The damage code reads the table whether or not the load succeeds, so it is never left
    // unfilled: every factor starts at 1.0, and a file that fails part way keeps the numbers read
    // before the failure, with 1.0 in the rest.
    FillNeutral(gPropTable);
    FILE* stream = OpenPackEntryStream("data\\propfile.txt", nullptr);
    if (!stream) return 0;
    const bool ok = ReadRows(stream, gPropTable);
    ClosePackEntryStream(stream);
    return ok ? 1 : 0;
}

// A damage kind or armour level outside the table would read past its end, and a start whose heap
// had no room for it has none: both take the neutral factor.
float GetPropValue(int32_t row, int32_t column) {
    if (!gPropTable || row < 0 || row >= kPropRows || column < 0 || column >= kPropColumns) return 1.0f;
    return gPropTable[row * kPropColumns + column];
}

void FreePropFile() {
    GameFree(gPropTable);
    gPropTable = nullptr;
}
