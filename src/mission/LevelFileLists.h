#pragma once
#include <cstdint>

// The lists of levels and saved games the screens offer: the bare names of one folder's files with one
// extension, upper-cased and sorted, optionally only files whose text holds one of some marker words.
constexpr int32_t kLevelListSlots = 100;
constexpr int32_t kLevelNameSlotBytes = 128;

// pattern e.g. "grids\\*.lfl", extension ".lfl". Fills buffer (100 slots of 128 bytes) and points
// pointers[i] at the name of rank i. markers may be null (no filtering). Returns the number of names.
int32_t ListLevelFiles(const char* pattern, const char* extension, char** pointers, char* buffer,
                       const char* const* markers, int32_t markerCount);
// The search step: stores matching names in the buffer's slots, extensions cut; returns the count.
int32_t FindLevelFiles(const char* pattern, char* buffer, const char* extension, const char* const* markers,
                       int32_t markerCount);
// 1 when the file belongs in the list: its first dot begins exactly the extension (any case) and, with
// marker words, its text holds one of them (case counts).
int32_t MatchLevelFile(const char* path, const char* extension, const char* const* markers,
                       int32_t markerCount);
// Cuts the extension when the name's first dot begins exactly that extension (any case); 1 when cut.
int32_t StripExtension(char* name, const char* extension);
