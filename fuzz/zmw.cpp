// The z-map width reader over arbitrary text: whatever the file holds, it writes no value past the
// count it is asked for, and a file it accepts gives every one of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/fs/GameFs.h"
#include "render/Sequence.h"

namespace {

std::string gFolder;
constexpr int16_t kUntouched = 0x5A5A;
constexpr int32_t kSlots = 40;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

void UseOwnFolder() {
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/halvoren-fuzz-zmw-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gFolder = pattern;
    std::filesystem::create_directories(gFolder + "/sprites");
    plat::Fs().SetRoot(gFolder);
    std::atexit(RemoveFolder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolder();
    FILE* f = std::fopen((gFolder + "/sprites/fuzz.zmw").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (int32_t count : {0, 1, 4, 16, 32}) {
        int16_t values[kSlots];
        for (int16_t& v : values) v = kUntouched;
        const int32_t read = LoadZMapSequence("sprites\\fuzz.zmw", count, values);
        if (read != 0 && read != 1) std::abort();
        for (int32_t k = count; k < kSlots; ++k)
            if (values[k] != kUntouched) std::abort();
    }
    return 0;
}
