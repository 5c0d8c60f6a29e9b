#include "app/ProgramMain.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/StartUp.h"
#include "frame/ExitCodes.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/Process.h"

namespace {

volatile std::sig_atomic_t gSignalled = 0;

void OnSignal(int) {
    gSignalled = 1;
}

} // namespace

void RunProgram(int argc, char** argv) {
    plat::PlatformConfig config;
    const char* backend = std::getenv("HALVOREN_BACKEND");
    bool headless = backend && std::strcmp(backend, "headless") == 0;
    config.backend = headless ? plat::Backend::Headless : plat::Backend::Sdl;
    if (!plat::StartPlatform(config)) std::exit(kExitNoPlatform);
    if (headless) {
        plat::HeadlessHarness* harness = plat::Headless();
        const char* script = std::getenv("HALVOREN_SCRIPT");
        if (script && !harness->AddScript(script)) {
            std::fprintf(stderr,
                         "HALVOREN_SCRIPT: bad timeline \"%s\" (use close@ms, quit@ms, focus-lost@ms, "
                         "focus-gained@ms separated by commas)\n",
                         script);
            std::exit(kExitBadTimeline);
        }
        // With no window, the signals that ask a program to end become its close request.
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        harness->m_pollCloseRequest = [] { return gSignalled != 0 && (gSignalled = 0, true); };
    }
    plat::AtExit(plat::StopPlatform);
    plat::Terminate(GameWinMain(argc, argv));
}
