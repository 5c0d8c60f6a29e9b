#pragma once
#include <cstdint>

// The four message lines at the top left of the screen that hold what the local player typed in
// chat mode. The newest is the entry line with a blinking cursor while it is typed; once the entry
// ends the lines scroll away one by one, oldest first. Texts are shown as they stand, never read as
// a format.
constexpr int32_t kMessageLineCount = 4;
constexpr int32_t kMessageLineSize = 40; // 39 characters and the terminator
constexpr int32_t kLineBeingTyped = -1;

// 1 when the lines are ready (they need nothing the machine could lack).
int32_t InitMessageLines();
void FreeMessageLines();
void AddMessageLine(const char* text);
// The newest line's new text; 0 (and nothing changes) when there are no lines.
int32_t ReplaceLastMessageLine(const char* text);
// Drops the newest line; the lines left.
int32_t RemoveLastMessageLine();
// The entry has ended: the scrolling-away clock starts.
void SetMessageLineState();
void DrawMessageLines();

// What the lines hold, oldest first, and the state (kLineBeingTyped, or the tick the entry ended).
int32_t MessageLineCount();
const char* MessageLine(int32_t index);
int32_t MessageLineState();
