/*
 * Ends the program with a reason: FatalError prints its text, and FatalExit reads it back as the
 * last debug text.
 */
#include "frame/FatalError.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "frame/DebugPrint.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/Process.h"

const char* ProgramTitle() {
#if PYXEN_BUILD
    return "Pyxen";
#else
    return "Halvoren";
#endif
}

void FatalError(int32_t code, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugPrint("%s", text);
    FatalExit(code);
}

void FatalExit(int32_t code) {
    std::string reason = plat::LastDebugText();
    // With no debug text the code itself is shown: -50 reads as 0xffffffce.
    if (reason.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "%s stopped with exit code 0x%08x", ProgramTitle(),
                      static_cast<uint32_t>(code));
        reason = text;
    }
    plat::Fail(code, reason, std::string(ProgramTitle()) + " - Fatal error");
}
