#pragma once

// Diagnostic texts of every subsystem. Halvoren shows nothing itself: each formatted text goes to the
// platform's debug output, and only when something listens there (a test, the headless harness).
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
