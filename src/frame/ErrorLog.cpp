#include "frame/ErrorLog.h"

#include <cstdio>
#include <mutex>

#include "platform/fs/GameFs.h"

namespace {

// The file stays open between texts: a flush puts each one on disk without a reopen per line.
std::mutex gLogLock;
FILE* gLogFile = nullptr;

} // namespace

bool OpenErrorLog(const char* name) {
    std::lock_guard<std::mutex> hold(gLogLock);
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = name ? plat::Fs().Open(name, "wb") : nullptr;
    return gLogFile != nullptr;
}

void AppendErrorLog(const char* text) {
    std::lock_guard<std::mutex> hold(gLogLock);
    if (!gLogFile || !text) return;
    std::fputs(text, gLogFile);
    std::fflush(gLogFile);
}

void CloseErrorLog() {
    std::lock_guard<std::mutex> hold(gLogLock);
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

bool ErrorLogOn() {
    std::lock_guard<std::mutex> hold(gLogLock);
    return gLogFile != nullptr;
}
