#pragma once
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define HALVOREN_LEAK_CHECK 1
#endif

// A fatal exit of the game throws plat::ProcessExit in the tests, so that they can look at its
// code. The real program ends at that point and the system takes back all it held, so what it
// held then is no leak.

// A child process that stands for a whole program run ends here, as the program would.
[[noreturn]] inline void EndLikeTheProgram() {
    std::fflush(stdout);
    std::_Exit(0);
}

// In a test of its own: what is made while this lives may be left behind by the exit.
class ProcessEndScope {
public:
    ProcessEndScope() {}

private:
#ifdef HALVOREN_LEAK_CHECK
    __lsan::ScopedDisabler m_disabler;
#endif
};
