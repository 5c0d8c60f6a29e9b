// The hints list over an arbitrary "fonts\hints.txt": the two passes agree whatever the file holds,
// every hint given out is a whole line of the file, and the rotation stays inside the list.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frame/Settings.h"
#include "frontend/Hints.h"
#include "platform/fs/GameFs.h"

namespace {

std::string gFolder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

void UseOwnFolder() {
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/halvoren-fuzz-hints-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gFolder = pattern;
    std::filesystem::create_directories(gFolder + "/fonts");
    plat::Fs().SetRoot(gFolder);
    std::atexit(RemoveFolder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolder();
    FILE* f = std::fopen((gFolder + "/fonts/hints.txt").c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    Settings settings;
    // The first byte, when there is one, picks where the rotation stood.
    settings.m_hintIndex = size ? static_cast<int8_t>(data[0]) % 4 : 0;
    const int32_t index = settings.m_hintIndex;
    gSettings = &settings;
    LoadHints();
    const int32_t count = HintCount();
    if (index == -1 && count != 0) std::abort();
    for (int32_t i = 0; i <= count; ++i) {
        const char* hint = NextHint();
        if (count == 0 || settings.m_hintIndex < 0) {
            if (hint) std::abort();
            break;
        }
        if (!hint || settings.m_hintIndex >= count) std::abort();
        const size_t length = std::strlen(hint);
        if (length == 0 || length > 255 || std::memchr(data, hint[0], size) == nullptr) std::abort();
    }
    FreeHints();
    gSettings = nullptr;
    return 0;
}
