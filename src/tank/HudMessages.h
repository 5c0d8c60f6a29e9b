#pragma once
#include <cstdint>

// The HUD's message lines. Start-up only allocates the record; the HUD initialises and uses it.
// Stand-in: built with the message lines. Only the lines so far.
struct HudMessages {
    int32_t m_lineCount;
    int32_t m_firstLine;
    char m_lines[8][128];

    // Lays the lines out for the current game mode and empties them.
    void Reset();
};

// Allocated by the start-up, null outside the run.
extern HudMessages* gHudMessages;
