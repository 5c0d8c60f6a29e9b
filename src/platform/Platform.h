#pragma once
#include <cstdint>
#include <string>

namespace plat {

class HeadlessHarness;

enum class Backend { Headless, Sdl };

struct PlatformConfig {
    Backend backend = Backend::Headless;
    uint32_t clockStart = 0;         // headless: the virtual clock's first value
    bool terminateThrows = false;    // Terminate throws ProcessExit instead of ending the process
    std::string gameRoot;            // empty: the working folder
    uint32_t frameStepMs = 0;        // the window: 0 for the real clock, else the stepped clock's step
    bool framePaced = true;          // the stepped clock waits for real time rather than run ahead of it
    bool boxesOnStderr = false;      // the window: message boxes are written to stderr, not shown
    bool debugTextsOnStderr = false; // headless: the debug texts are written to stderr as well
};

// The volume label of the game's CD.
constexpr const char* kGameCdLabel = "Halvoren";

// Sets the layer up once per run (the programs) or per test. A second call first stops the first set-up.
bool StartPlatform(const PlatformConfig& config);
// Runs what the run left in the at-exit list, as the end of a process would, and leaves the layer as a
// fresh process has it: names from the working folder, Terminate ending the process.
void StopPlatform();

// The harness of a headless set-up, else null.
HeadlessHarness* Headless();

// A scripted timeline of input and window events (ParseScript's text), for the backend in use;
// false, and nothing added, when it is bad or the backend cannot play it.
bool AddScript(const std::string& script);

// Writes the window's input to `path` as a timeline (SdlRecorder), times counted from now and rounded
// up to whole steps of `stepMs` (0: as they come). False, with the reason on stderr, when the file
// cannot be made or the backend has no person at it (headless).
bool RecordInput(const std::string& path, uint32_t stepMs);

} // namespace plat
