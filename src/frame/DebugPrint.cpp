#include "frame/DebugPrint.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

static std::atomic<DebugPrintSink> gDebugSink{nullptr};

void SetDebugPrintSink(DebugPrintSink sink) {
    gDebugSink.store(sink);
}

void DebugPrint(const char* format, ...) {
    DebugPrintSink sink = gDebugSink.load();
    if (!sink || !format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    sink(text);
}
