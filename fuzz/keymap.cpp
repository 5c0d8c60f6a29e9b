// The key map reader over arbitrary bytes: whatever "fonts\\keymap.cfg" holds, every action and
// button comes out inside its table, a short file changes nothing past what it holds, and what is saved
// reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/fs/GameFs.h"
#include "tank/KeyMap.h"

namespace {

std::string gFolder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// The game's files live in a folder of this run's own.
void UseOwnFolder() {
    if (!gFolder.empty()) return;
    char pattern[] = "/tmp/halvoren-fuzz-keymap-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    gFolder = pattern;
    std::filesystem::create_directories(gFolder + "/fonts");
    plat::Fs().SetRoot(gFolder);
    std::atexit(RemoveFolder);
}

void CheckTables() {
    for (int32_t k = 0; k < kKeyCodeCount; ++k)
        if (KeyAction(k) != gKeyMap[k] || gKeyMap[k] < 0 || gKeyMap[k] >= kActionCount) std::abort();
    if (gKeyMap[kKeyCodeCount - 1] != kActionNone) std::abort();
    for (int32_t b : gStickButtons)
        if (b != kNoStickButton && (b < 0 || b >= kStickButtonCount)) std::abort();
    for (int32_t k : gActionKeys)
        if (k < 0 || k >= kKeyCodeCount) std::abort();
    for (const auto& name : gCallInKeyNames)
        if (std::memchr(name, 0, sizeof name) == nullptr) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolder();
    const std::string path = gFolder + "/fonts/keymap.cfg";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    SetDefaultKeyMap();
    int32_t before[kKeyCodeCount];
    std::memcpy(before, gKeyMap, sizeof before);
    const int32_t read = LoadKeyMap();
    if (read != (size >= static_cast<size_t>(kKeyMapFileSize) ? 1 : 0)) std::abort();
    // A short file takes the whole entries it holds; every key past them keeps what it had.
    for (size_t k = size / 4; !read && k < static_cast<size_t>(kKeyCodeCount); ++k)
        if (gKeyMap[k] != before[k]) std::abort();
    CheckTables();

    int32_t keys[kKeyCodeCount], buttons[kStickFunctionCount];
    std::memcpy(keys, gKeyMap, sizeof keys);
    std::memcpy(buttons, gStickButtons, sizeof buttons);
    if (SaveKeyMap() != 1) std::abort();
    SetDefaultKeyMap();
    if (LoadKeyMap() != 1) std::abort();
    if (std::memcmp(keys, gKeyMap, sizeof keys) != 0 ||
        std::memcmp(buttons, gStickButtons, sizeof buttons) != 0)
        std::abort();
    CheckTables();
    return 0;
}
