#pragma once

namespace plat {

// The system's debug-string output. A text reaches the one listener (the headless harness, a test),
// else nowhere.
void OutputDebugText(const char* text);

using DebugOutputSink = void (*)(const char* text);
void SetDebugOutputSink(DebugOutputSink sink);
// Whether anyone listens: callers can skip formatting a text nobody reads.
bool DebugOutputHeard();

} // namespace plat
