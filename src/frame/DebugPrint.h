#pragma once

// Diagnostic texts of every subsystem. Halvoren formats and shows nothing; a sink set by a test
// (or the earlier build's log) receives each formatted text.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

using DebugPrintSink = void (*)(const char* text);
void SetDebugPrintSink(DebugPrintSink sink);
