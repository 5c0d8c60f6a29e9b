// Lines of a level file as the Imperium's settings reader sees them: each line either names one of
// its keys or is left for the other readers, and whatever number follows, the script's reads of the
// settings stay defined and its writes stay within their limits.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sides/ImperiumSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetImperiumDefaults();
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        ReadImperiumSetting(line.c_str());
        start = end + 1;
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
