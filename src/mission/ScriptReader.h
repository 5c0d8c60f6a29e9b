#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The mission script's tokens, read from the script's text in memory one line at a time. Section
// lines (START_SECTION_...) decide while reading which lines exist at all. Any fault throws
// ScriptParseError after naming the line in the debug texts; nothing is read past the text's end.
constexpr int32_t kScriptLineSize = 512;

// The refusal, as the player's box gives it: the line's number, the line, and what is wrong.
struct ScriptParseError {
    std::string reason;
};

class ScriptReader {
public:
    // networkGame chooses the MP_ONLY or the SP_ONLY sections; the script's name goes into the
    // earlier build's texts.
    ScriptReader(const char* text, size_t size, int32_t networkGame, const char* scriptName = "");

    // Reads the next token; the end of the text is a fault.
    void Next();
    const char* Token() const { return m_token; }
    bool Is(const char* word) const;
    bool StartsWithDigit() const;
    bool StartsWithDigitOrMinus() const;
    int32_t LineNumber() const { return m_lineCount; }
    const char* Line() const { return m_line; }

    // Names the line and throws. `text` is a format of our own; the token goes in as its "%s". The
    // earlier build also writes its own text for the check: "Fatal Error in ParseScriptFile: ", the
    // script and the line, then `check` (the same "%s" for the token); without one, `text`.
    [[noreturn]] void Fail(const char* text = nullptr, const char* check = nullptr) const;
    // The same for the faults of the file as a whole, whose earlier-build text is given whole (after
    // the prefix) with the script's name for its first "%s", the token for a second, the line a third.
    [[noreturn]] void FailFile(const char* text, const char* fileCheck) const;
    // Writes the earlier build's text for a check that does not end the reading (nothing in the later).
    void Warn(const char* check) const;
    const char* ScriptName() const { return m_scriptName; }

private:
    // The next data line (comment and blank lines skipped, every line counted); false at the end.
    bool ReadLine();
    void SkipSection();
    void ReadMessage();
    // The refusal of the current line: `text` (a format of our own, the token its "%s") after the line.
    ScriptParseError Refusal(const char* text) const;

    const char* m_text;
    size_t m_size;
    size_t m_offset = 0;
    int32_t m_networkGame;
    const char* m_scriptName;
    char m_line[kScriptLineSize] = {};
    int32_t m_position = 0;
    int32_t m_lineCount = 0;
    char m_token[kScriptLineSize] = {};
};
