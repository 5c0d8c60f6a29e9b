#pragma once
#include <cstdint>

class Shell;

// What the shell does with one of its states: on entering it, at each step of its enter or leave
// animation, and on leaving it; null where the state does nothing then. Entering and leaving are
// told the state: the shell's previous state is set before an enter, its next state before a leave.
struct ShellStateRow {
    int32_t state;
    void (*enter)(Shell& shell, int32_t state);
    void (*step)(int32_t kind); // kChangeEnterStep or kChangeLeaveStep
    void (*leave)(Shell& shell, int32_t state);
};

// The row of a state, or null for a number that is no state of the shell.
const ShellStateRow* FindShellState(int32_t state);
// The highest state number, and the number of the technology screen: 32 in Halvoren; the earlier
// build stops at 29, its technology screen.
int32_t LastShellState();
int32_t TechnologyScreenState();
// Whether the shell has the campaign's videos (29, 30) and the briefing (31); the earlier build has none.
bool ShellHasCampaignScreens();
