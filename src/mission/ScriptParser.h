#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ScriptAction;

// Reads a mission script's text: declarations into the script tables, rules into a list linked
// through their `next` fields (file order). Returns 1 with *rules set, or 0 when the text is refused;
// then the debug texts name the line and nothing of the script is kept (the variables and names
// declared so far stay in the tables, which the caller frees with the engine).
// scriptName goes into the earlier build's texts; *refusal (when given) receives the refused line's
// number, the line and what is wrong with it, for the player's box.
int32_t ParseScriptText(const char* text, size_t size, int32_t networkGame, ScriptAction** rules,
                        const char* scriptName = "", std::string* refusal = nullptr);
