#include "platform/process/DebugOutput.h"

#include <atomic>

namespace plat {

// Any thread may write debug texts.
static std::atomic<DebugOutputSink> gSink{nullptr};

void SetDebugOutputSink(DebugOutputSink sink) {
    gSink.store(sink);
}

bool DebugOutputHeard() {
    return gSink.load() != nullptr;
}

void OutputDebugText(const char* text) {
    DebugOutputSink sink = gSink.load();
    if (sink && text) sink(text);
}

} // namespace plat
