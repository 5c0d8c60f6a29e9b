/*
 * Returns the injected answer while one is set, otherwise asks the system anew on each call.
 */
#include "platform/process/SystemInfo.h"

#include <optional>
#include <unistd.h>

namespace plat {

static std::optional<SystemInfo> gInjected;

SystemInfo GetSystemInfo() {
    if (gInjected) return *gInjected;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    SystemInfo info{};
    // sysconf gives -1 on failure, which is reported as 0 bytes. Both factors are widened before
    // multiplying, so the product is not limited to the range of long.
    info.physicalMemoryBytes = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    info.mousePresent = true;
    return info;
}

void SetSystemInfo(const SystemInfo& info) {
    gInjected = info;
}
void ClearSystemInfo() {
    gInjected.reset();
}

} // namespace plat
