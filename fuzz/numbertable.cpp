// The number table over arbitrary text: a load that succeeds or fails leaves every factor defined and
// finite, with row 0 and column 0 at 1.0 (a failed load keeps what it read before the failure).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "frame/NumberTable.h"
#include "frame/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> held;
    PackWriter writer;
    writer.Add("data\\propfile.txt", std::vector<uint8_t>(data, data + size));
    writer.Add("data\\zzz.txt", {'7', ' ', '7', '\n'}); // bytes after the entry are not its own
    held = writer.Build();
    OpenResourcePackAt(nullptr);
    OpenResourcePackStream(fmemopen(held.data(), held.size(), "rb"));

    LoadPropFile();
    if (!gPropTable) std::abort();
    for (int32_t r = 0; r < kPropRows; ++r) {
        for (int32_t c = 0; c < kPropColumns; ++c) {
            const float v = GetPropValue(r, c);
            if (!std::isfinite(v) || v < 0.0f) std::abort();
            if ((r == 0 || c == 0) && v != 1.0f) std::abort();
        }
    }
    FreePropFile();
    OpenResourcePackAt(nullptr);
    return 0;
}
