#pragma once
#include <cstdint>
#include <cstdio>

// The script's part of a saved game: the rule state (the default-victory switch and the 39 level
// settings, 160 raw bytes), then the variables and the named-object list through the save stream.
constexpr int32_t kScriptSettingsBytes = 160;

// 1 when every byte was written.
int32_t SaveScriptSettings(std::FILE* file);
// 1 when all 160 bytes were read; a short read leaves every value as it was.
int32_t LoadScriptSettings(std::FILE* file);

// The same 160 bytes in memory.
void StoreScriptSettings(uint8_t* bytes);
void ApplyScriptSettings(const uint8_t* bytes);

int32_t WriteScriptState(std::FILE* file);
// Reads over the tables the rebuilt script made. A short or damaged record, or counts other than
// those tables hold (a save of another script), refuse it: 0, and nothing is changed.
int32_t ReadScriptState(std::FILE* file);
