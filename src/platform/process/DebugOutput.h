#pragma once
#include <string>

namespace plat {

// The system's debug-string output. A text reaches the one listener (the headless harness, a test, the
// window's stderr), else nowhere; the last text is kept either way, as the reason a failure gives.
void OutputDebugText(const char* text);

using DebugOutputSink = void (*)(const char* text);
// `toStderr`: the listener writes each text on stderr.
void SetDebugOutputSink(DebugOutputSink sink, bool toStderr = false);
// Whether anyone listens: callers can skip formatting a text nobody reads.
bool DebugOutputHeard();

// The last text given, without its line end; "" before the first.
std::string LastDebugText();
// Whether `line` is the last text and the listener has written it on stderr already.
bool LastDebugTextOnStderr(const std::string& line);

} // namespace plat
