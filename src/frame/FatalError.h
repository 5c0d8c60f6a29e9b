#pragma once
#include <cstdint>

// The program's name, as the failure box's caption shows it.
const char* ProgramTitle();

// Ends the program for a failure and says why: the reason goes to the debug output and to stderr, the
// window shows it in a box, and the process ends with `code` (frame/ExitCodes.h).
[[noreturn]] void FatalError(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same, for a failure whose reason the failing routine has just written with DebugPrint.
[[noreturn]] void FatalExit(int32_t code);
