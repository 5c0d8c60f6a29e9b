#pragma once
#include <cstdint>

namespace plat {

struct SystemInfo {
    uint64_t physicalMemoryBytes;
    bool mousePresent;
};

// What the machine reports. The real answer comes from the system (a mouse is assumed present: a
// desktop session always has a pointer); tests put their own answer in.
SystemInfo GetSystemInfo();
void SetSystemInfo(const SystemInfo& info);
void ClearSystemInfo(); // back to the machine's own answer

} // namespace plat
