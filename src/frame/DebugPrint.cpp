/*
 * Formats each message into a fixed stack buffer and hands the same text first to the debug
 * output, then to the error log; the two printing calls differ only in what they test before
 * formatting.
 */
#include "frame/DebugPrint.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "frame/ErrorLog.h"
#include "platform/process/DebugOutput.h"

static std::atomic<bool> gDebugLog{false};

static void OutputFormatted(const char* format, va_list args) {
    char text[1024];
    // A text longer than 1023 characters is cut there, and vsnprintf still terminates it.
    std::vsnprintf(text, sizeof text, format, args);
    plat::OutputDebugText(text);
    AppendErrorLog(text);
}

// Formatted even when nobody listens: the last text is the reason a failure that follows gives.
void DebugPrint(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    OutputFormatted(format, args);
    va_end(args);
}

void DebugLog(const char* format, ...) {
    if (!format || !gDebugLog.load() || !plat::DebugOutputHeard()) return;
    va_list args;
    va_start(args, format);
    OutputFormatted(format, args);
    va_end(args);
}

void SetDebugLog(bool on) {
    gDebugLog.store(on);
}

bool DebugLogOn() {
    return gDebugLog.load();
}
