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
    // Posts a message of kind 0, 1 or 2 unless it repeats the last one posted.
    // Stand-in: built with the message lines. It keeps the last message in line 0.
    void Post(const char* text, int32_t kind);

    int32_t m_lastKind;
    int32_t m_postCount;
};

// Allocated by the start-up, null outside the run.
extern HudMessages* gHudMessages;
