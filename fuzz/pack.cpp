// Resource pack directory reading, lookups, unpacking and streaming over arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fmemopen works directly on this buffer, so it must outlive the open pack and may only be
    // refilled after the reset below, since assign can move the storage.
    static std::vector<uint8_t> held;
    OpenResourcePackAt(nullptr);
    held.assign(data, data + size);
    // Empty input becomes a one-byte stream holding zero, because some C libraries refuse a zero
    // length in fmemopen.
    if (held.empty()) held.push_back(0);
    FILE* f = fmemopen(held.data(), size ? size : 1, "rb");
    if (!f) return 0;
    OpenResourcePackStream(f);
    static const char* const paths[] = {"data\\propfile.txt", "media\\dibs\\intros\\loading.bmp",
                                        "data\\a.txt", "data\\b.bin", "media\\palettes\\shellpal.bmp"};
    for (const char* path : paths) {
        uint32_t bytes = 0;
        void* whole = ReadPackEntry(path, &bytes, nullptr);
        GameFree(whole);
        FILE* stream = OpenPackEntryStream(path, &bytes);
        if (stream) {
            char line[64];
            // Drains the entry in pieces of at most 63 characters; the text is dropped, as only
            // the reading matters.
            while (std::fgets(line, sizeof line, stream)) {
            }
            ClosePackEntryStream(stream);
        }
    }
    OpenResourcePackAt(nullptr);
    return 0;
}
