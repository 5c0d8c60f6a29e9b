// The depth cache reader over arbitrary bytes: whatever its presence words promise, a file it cannot
// read whole leaves no block behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "render/DepthGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/halvoren-fuzz-dph-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    const int32_t read = ReadDepthGridFile(path.c_str());
    int32_t blocks = 0;
    for (const DepthBlock* block : gDepthBlocks) blocks += block != nullptr;
    if (!read && blocks) std::abort();
    GetGroundDepth(65536.0f, 65536.0f);
    FreeDepthGrid();
    std::remove(path.c_str());
    return 0;
}
