#include "tank/HudMessages.h"

#include <cstring>

#include "frame/TextCopy.h"

HudMessages* gHudMessages = nullptr;

// Stand-in: built with the message lines. The ticker's window and timing come with them; emptying is
// what the layout reset relies on.
void HudMessages::Reset() {
    m_lineCount = 0;
    m_firstLine = 0;
    for (auto& line : m_lines) line[0] = 0;
    m_lastKind = -1;
    m_postCount = 0;
}

// Stand-in: built with the message lines.
void HudMessages::Post(const char* text, int32_t kind) {
    if (m_postCount > 0 && kind == m_lastKind && std::strcmp(m_lines[0], text) == 0) return;
    CopyTextInto(m_lines[0], sizeof m_lines[0], text);
    m_lastKind = kind;
    ++m_postCount;
}
