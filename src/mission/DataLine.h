#pragma once
#include <cstdint>
#include <cstdio>

// The line reader of the level file, the grid file and the mission script.
constexpr int32_t kDataLineBytes = 512;

// Reads the next data line into the buffer: blank lines and lines whose first non-blank character is
// '#' are skipped; the line is kept as read (leading blanks and the newline stay). A line longer than
// the buffer comes back in pieces. Every physical line read adds one to *counter (when given).
// False at the end of the file: there is no further data line.
bool ReadDataLine(char* buffer, int32_t size, FILE* file, int32_t* counter);
