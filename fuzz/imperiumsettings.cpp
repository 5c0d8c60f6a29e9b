// Lines of a level file as the level file reads the Imperium's keys from them: whatever number
// follows a key, the script's reads of the settings stay defined and its writes stay within their
// limits.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "sides/ImperiumSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetLflSettings();
    // The level file drops its first line unread: the input's lines follow a title.
    std::string text = "title\n" + std::string(reinterpret_cast<const char*>(data), size);
    if (FILE* f = fmemopen(text.data(), text.size(), "r")) {
        ReadLflFile(f, "grids\\fuzz.lfl");
        std::fclose(f);
    }
    for (int32_t index = -1; index <= kScriptSettingCount; ++index) {
        const int32_t value = GetImperiumScriptSetting(index);
        SetImperiumScriptSetting(index, value);
        if (!IsImperiumScriptSetting(index)) continue;
        const int32_t stored = GetImperiumScriptSetting(index);
        int32_t lowest = 0, highest = INT32_MAX;
        if (index <= 2) highest = 100;                             // the three percentages
        if (index >= 6 && index <= 12) lowest = -10, highest = 10; // the seven weights
        if (index == 16 || index == 17) highest = 1;
        if (index == 18) highest = 2;
        if (stored < lowest || stored > highest) std::abort();
    }
    return 0;
}
