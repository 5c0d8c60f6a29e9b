#include "tank/HudMessages.h"

HudMessages* gHudMessages = nullptr;

// Stand-in: built with the message lines. The ticker's window and timing come with them; emptying is
// what the layout reset relies on.
void HudMessages::Reset() {
    m_lineCount = 0;
    m_firstLine = 0;
    for (auto& line : m_lines) line[0] = 0;
}
