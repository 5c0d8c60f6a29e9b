#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// Thrown by Terminate instead of ending the process when the layer is set up for tests.
struct ProcessExit {
    int32_t code;
};

// Ends the process with the game's full 32-bit code. The shell only ever sees the low 8 bits, so the
// whole value goes to stderr first ("exit code 0x%08x"). Then the at-exit list runs newest first, and
// the process exits - or, when SetTerminateThrows(true), ProcessExit{code} is thrown for the test.
[[noreturn]] void Terminate(int32_t code);
void SetTerminateThrows(bool throws);
// Ends the process for a failure: the reason goes to stderr, then to the backend's failure box (the
// window shows one and waits until it is closed), then Terminate(code).
[[noreturn]] void Fail(int32_t code, const std::string& reason, const std::string& caption);
// Watches every Terminate (the headless harness records the codes).
void SetTerminateObserver(std::function<void(int32_t)> observer);

// The C runtime's at-exit list, kept by the layer so Terminate and a normal end run it alike.
void AtExit(void (*handler)());
void RunAtExitHandlers(); // runs and empties the list, newest first
void ClearAtExitHandlers();

} // namespace plat
