/*
 * Hands each debug text to the current sink and keeps the latest under a mutex, with a note of
 * whether that sink writes on stderr. The text is stored before the sink is called, and the lock
 * is released first, so a sink may itself ask for LastDebugText().
 */
#include "platform/process/DebugOutput.h"

#include <atomic>
#include <mutex>

namespace plat {

// Any thread may write debug texts.
static std::atomic<DebugOutputSink> gSink{nullptr};
static std::atomic<bool> gSinkToStderr{false};
static std::mutex gLastMutex;
static std::string gLast;
static bool gLastOnStderr = false;

void SetDebugOutputSink(DebugOutputSink sink, bool toStderr) {
    // Stored before the sink, so a thread that sees the new sink does not read the flag from
    // before it.
    gSinkToStderr.store(sink && toStderr);
    gSink.store(sink);
}

bool DebugOutputHeard() {
    return gSink.load() != nullptr;
}

void OutputDebugText(const char* text) {
    if (!text) return;
    // Loaded once, so the null check and the call use the same sink even if another thread
    // replaces it.
    DebugOutputSink sink = gSink.load();
    {
        std::lock_guard<std::mutex> lock(gLastMutex);
        gLast = text;
        while (!gLast.empty() && (gLast.back() == '\n' || gLast.back() == '\r')) gLast.pop_back();
        gLastOnStderr = sink && gSinkToStderr.load();
    }
    if (sink) sink(text);
}

std::string LastDebugText() {
    std::lock_guard<std::mutex> lock(gLastMutex);
    return gLast;
}

bool LastDebugTextOnStderr(const std::string& line) {
    std::lock_guard<std::mutex> lock(gLastMutex);
    return gLastOnStderr && gLast == line;
}

} // namespace plat
