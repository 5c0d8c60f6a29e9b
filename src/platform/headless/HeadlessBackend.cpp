/*
 * Connects the platform layer to a HeadlessHarness, so the program runs without a window, on a
 * virtual clock, with its output captured. Starting creates the harness and then points the clock,
 * window, message boxes, debug output, joystick, sound, network and CD drive at it or at their
 * headless versions. Stopping takes the joystick source and the drive out of use before the
 * objects behind them are destroyed.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Backends.h"
#include "platform/Platform.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/cdaudio/headless/HeadlessCdDrive.h"
#include "platform/clock/Clock.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/input/InputDevices.h"
#include "platform/net/headless/LoopbackHub.h"
#include "platform/process/DebugOutput.h"
#include "platform/process/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"

namespace plat {

static std::unique_ptr<HeadlessHarness> gHarness;
static std::unique_ptr<HeadlessCdDrive> gCdDrive;

HeadlessHarness* Headless() {
    return gHarness.get();
}

static bool gDebugTextsOnStderr = false;

// The captured text is kept exactly as given; the missing line end is added on stderr only.
static void CaptureDebugText(const char* text) {
    if (gHarness) gHarness->m_debugTexts.emplace_back(text);
    if (!gDebugTextsOnStderr) return;
    const size_t length = std::strlen(text);
    std::fputs(text, stderr);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
}

bool StartHeadlessBackend(const PlatformConfig& config) {
    gHarness = std::make_unique<HeadlessHarness>(config.clockStart);
    // The callbacks below capture this plain pointer, while gHarness stays the owner.
    HeadlessHarness* h = gHarness.get();
    SetClock(&h->m_clock);
    GameWindow().SetBackend(h);
    GameWindow().m_observer = [h](const Msg& m, bool sent) { h->m_seen.push_back(SeenMessage{m, sent}); };
    // A box is recorded and answered at once. The answer is read at each call, so a test can
    // change m_boxAnswer between boxes.
    SetMessagePresenter([h](const std::string& text, const std::string& caption, MessageIcon icon) {
        h->m_boxes.push_back(MessageBoxRecord{text, caption, icon, true});
        return h->m_boxAnswer;
    });
    SetFailurePresenter([h](const std::string& text, const std::string& caption) {
        h->m_boxes.push_back(MessageBoxRecord{text, caption, MessageIcon::Error, true});
    });
    SetTerminateObserver([h](int32_t code) { h->m_exitCodes.push_back(code); });
    gDebugTextsOnStderr = config.debugTextsOnStderr;
    SetDebugOutputSink(CaptureDebugText, gDebugTextsOnStderr);
    StartHeadlessAudio();
    InputDevices::Get().SetJoystickSource(&h->m_joystick);
    StartHeadlessNet();
    gCdDrive = std::make_unique<HeadlessCdDrive>(h->m_clock); // empty until a test inserts a disc
    SetCdAudioDrive(gCdDrive.get());
    return true;
}

// False both for a bad script and when no backend has been started.
bool AddHeadlessScript(const std::string& script) {
    return gHarness && gHarness->AddScript(script);
}

bool RecordHeadlessInput() {
    std::fprintf(stderr, "HALVOREN_RECORD: the headless backend has no person's input to record (record with "
                         "the window, HALVOREN_BACKEND=sdl)\n");
    return false;
}

void StopHeadlessBackend() {
    // The joystick source is a member of the harness, and taking it away closes an open joystick
    // through it, so this must happen before gHarness is reset.
    if (gHarness) InputDevices::Get().SetJoystickSource(nullptr);
    StopHeadlessNet();
    if (gCdDrive) {
        // The drive is withdrawn before it is destroyed, and it goes before the harness whose
        // clock it was given.
        SetCdAudioDrive(nullptr);
        gCdDrive->Eject();
        gCdDrive.reset();
    }
    StopHeadlessAudio();
    gHarness.reset();
}

} // namespace plat
