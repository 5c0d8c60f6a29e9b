#include "platform/process/Process.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/process/DebugOutput.h"
#include "platform/process/MessageBox.h"

namespace plat {

static std::mutex gExitMutex;
static std::vector<void (*)()> gAtExit;
static bool gThrows = false;
static std::function<void(int32_t)> gObserver;

void AtExit(void (*handler)()) {
    std::lock_guard<std::mutex> lock(gExitMutex);
    gAtExit.push_back(handler);
}

void RunAtExitHandlers() {
    for (;;) {
        void (*handler)() = nullptr;
        {
            std::lock_guard<std::mutex> lock(gExitMutex);
            if (gAtExit.empty()) return;
            handler = gAtExit.back();
            gAtExit.pop_back();
        }
        if (handler) handler();
    }
}

void ClearAtExitHandlers() {
    std::lock_guard<std::mutex> lock(gExitMutex);
    gAtExit.clear();
}

void SetTerminateThrows(bool throws) {
    gThrows = throws;
}
void SetTerminateObserver(std::function<void(int32_t)> observer) {
    gObserver = std::move(observer);
}

void Terminate(int32_t code) {
    std::fprintf(stderr, "exit code 0x%08x\n", static_cast<uint32_t>(code));
    std::fflush(stderr);
    if (gObserver) gObserver(code);
    const bool throws = gThrows; // a handler that stops the layer does not turn a test's throw into an exit
    RunAtExitHandlers();
    if (throws) throw ProcessExit{code};
    std::fflush(nullptr);
    std::exit(code);
}

void Fail(int32_t code, const std::string& reason, const std::string& caption) {
    std::string line = reason;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The window writes its debug texts on stderr as they come: a reason it has just written stands.
    if (!LastDebugTextOnStderr(line)) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    ShowFailure(line, caption);
    Terminate(code);
}

} // namespace plat
