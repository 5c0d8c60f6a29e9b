#include "platform/Platform.h"

#include "platform/Backends.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"

namespace plat {

static bool gStarted = false;

bool StartPlatform(const PlatformConfig& config) {
    if (gStarted) StopPlatform();
    GameWindow().Reset();
    Fs().SetRoot(config.gameRoot);
    SetTerminateThrows(config.terminateThrows);
    ClearAtExitHandlers();
    bool ok = config.backend == Backend::Headless ? StartHeadlessBackend(config) : StartSdlBackend(config);
    gStarted = ok;
    return ok;
}

bool AddScript(const std::string& script) {
    return Headless() ? AddHeadlessScript(script) : AddSdlScript(script);
}

bool RecordInput(const std::string& path, uint32_t stepMs) {
    return Headless() ? RecordHeadlessInput() : RecordSdlInput(path, stepMs);
}

void StopPlatform() {
    // What the run left for its end goes now, as at the end of a process, and the layer is as a fresh
    // process has it: the working folder for names, Terminate ending the process, an empty at-exit list.
    RunAtExitHandlers();
    GameWindow().SetBackend(nullptr);
    GameWindow().Reset();
    SetClock(nullptr);
    SetMessagePresenter(nullptr);
    SetFailurePresenter(nullptr);
    SetTerminateObserver(nullptr);
    SetDebugOutputSink(nullptr);
    StopSdlBackend();
    StopHeadlessBackend();
    Fs().SetRoot("");
    SetTerminateThrows(false);
    gStarted = false;
}

} // namespace plat
