#include "frame/DebugPrint.h"

#include <cstdarg>
#include <cstdio>

#include "platform/process/DebugOutput.h"

void DebugPrint(const char* format, ...) {
    if (!format || !plat::DebugOutputHeard()) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    plat::OutputDebugText(text);
}
