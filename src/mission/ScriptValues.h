#pragma once
#include <cstdint>

#include "mission/ScriptRules.h"

// The whole-number values a script reads and changes by keyword, and the level settings it may name.
constexpr int32_t kLflSettingCount = 39;

// Where the level keeps setting `index`: an int, or one of the three floats (3 to 5); null for the
// other kind and outside 0..38.
int32_t* LflIntSetting(int32_t index);
float* LflFloatSetting(int32_t index);

// The script's name of a level setting, or null outside the table.
const char* LflSettingName(int32_t index);
// Index of the setting of that name, or -1.
int32_t FindLflSettingIndex(const char* name);

int32_t GetScriptValue(const ScriptValue& value);
// The constant itself for kind 18, else the value.
int32_t GetScriptValueOrConstant(const ScriptValue& value);
// The int a change writes, or null when the value cannot be changed (or names nothing now).
int32_t* GetScriptValueAddress(const ScriptValue& value);
// Puts a changed value back into its range.
void ClampScriptValue(const ScriptValue& value);

// The level-settings part of the two above; null / nothing outside 0..38.
int32_t* GetLflSettingAddress(int32_t index);
void ClampLflSetting(int32_t index);
