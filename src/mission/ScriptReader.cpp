/*
 * Cuts a script's text into tokens, one buffered line at a time. Next is the way in: it works
 * along m_line and calls ReadLine when that is used up, which drops blank and comment lines and
 * counts them all the same. Section markers are handled between those two steps, so an excluded
 * section never yields a token. Every fault goes through Fail or FailFile, which write the debug
 * texts from the current line and token and then throw, so those two buffers must hold what is to
 * be reported before either is called.
 */
#include "mission/ScriptReader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/PrintableText.h"

namespace {

bool StartsWith(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool IsSpace(char c) {
    // The cast matters: isspace is undefined for a negative value, which a plain char above 127
    // may be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The zero byte counts as an end too, so the word scan in Next cannot run past the line.
bool EndsWord(char c) {
    return c == 0 || IsSpace(c) || c == '(' || c == ')' || c == ',' || c == '{' || c == '}';
}

bool IsSectionOpener(const char* line) {
    return StartsWith(line, "START_SECTION_OPTIONAL") || StartsWith(line, "START_SECTION_MP_ONLY") ||
           StartsWith(line, "START_SECTION_SP_ONLY");
}

// The earlier build names every check that fails in its own words.
constexpr bool kNamesEachCheck = PYXEN_BUILD;
constexpr const char* kFatalPrefix = "Fatal Error in ParseScriptFile: ";

// The line as written, without its line end.
void LineWithoutEnd(const char* line, char* out, size_t size) {
    // The n + 1 < size test keeps one byte back for the closing zero, so a longer line is cut.
    size_t n = 0;
    while (line[n] && line[n] != '\n' && line[n] != '\r' && n + 1 < size) {
        out[n] = line[n];
        ++n;
    }
    out[n] = 0;
}

} // namespace

// A null text gets size 0, so the first read finds the end at once. Text and name are kept as
// pointers, not copied, and must outlive the reader.
ScriptReader::ScriptReader(const char* text, size_t size, int32_t networkGame, const char* scriptName)
    : m_text(text ? text : ""), m_size(text ? size : 0), m_networkGame(networkGame),
      m_scriptName(scriptName ? scriptName : "") {}

bool ScriptReader::Is(const char* word) const {
    return std::strcmp(m_token, word) == 0;
}

bool ScriptReader::StartsWithDigit() const {
    return std::isdigit(static_cast<unsigned char>(m_token[0])) != 0;
}

// Looks at the first character alone, so "-" or "-abc" passes as well as "-5".
bool ScriptReader::StartsWithDigitOrMinus() const {
    return StartsWithDigit() || m_token[0] == '-';
}

void ScriptReader::Warn(const char* check) const {
    // `check` serves as a format with the token as its single argument, so it may hold one "%s" at
    // most.
    if (!kNamesEachCheck || !check) return;
    char line[kScriptLineSize];
    LineWithoutEnd(m_line, line, sizeof line);
    char named[kScriptLineSize * 2];
    std::snprintf(named, sizeof named, check, m_token);
    DebugPrint("%sScript file \"%s\": Line %s: %s\n", kFatalPrefix, m_scriptName, line, named);
}

ScriptParseError ScriptReader::Refusal(const char* text) const {
    char line[kScriptLineSize];
    LineWithoutEnd(m_line, line, sizeof line);
    char what[kScriptLineSize * 2] = "";
    if (text) {
        std::snprintf(what, sizeof what, text, m_token);
        // The texts end in a line break for the debug output; the player's box gets them without
        // it.
        const size_t length = std::strlen(what);
        if (length > 0 && what[length - 1] == '\n') what[length - 1] = 0;
    }
    char reason[kScriptLineSize * 4];
    // An emptied line, as after the end of the text, leaves just the number in the reason.
    if (line[0])
        std::snprintf(reason, sizeof reason, "line %d \"%s\": %s", m_lineCount, PrintableText(line).c_str(),
                      PrintableText(what).c_str());
    else
        std::snprintf(reason, sizeof reason, "line %d: %s", m_lineCount, PrintableText(what).c_str());
    return ScriptParseError{reason};
}

void ScriptReader::Fail(const char* text, const char* check) const {
    DebugPrint("Error on non-comment line number %d\n", m_lineCount);
    DebugPrint("Error in script file on the following line: \"%s\"\n", m_line);
    if (text) DebugPrint(text, m_token);
    if (kNamesEachCheck && (check || text)) {
        // Our own texts end their line; the check's own words are put on one.
        char own[kScriptLineSize];
        // Copied through "%s" so that the text's own "%s" survives; Warn fills in the token later.
        std::snprintf(own, sizeof own, "%s", check ? check : text);
        const size_t length = std::strlen(own);
        if (length > 0 && own[length - 1] == '\n') own[length - 1] = 0;
        Warn(own);
    }
    throw Refusal(text);
}

void ScriptReader::FailFile(const char* text, const char* fileCheck) const {
    DebugPrint("Error on non-comment line number %d\n", m_lineCount);
    DebugPrint("Error in script file on the following line: \"%s\"\n", m_line);
    if (text) DebugPrint(text, m_token);
    if (kNamesEachCheck && fileCheck) {
        char line[kScriptLineSize];
        LineWithoutEnd(m_line, line, sizeof line);
        char named[kScriptLineSize * 3];
        // Arguments beyond the format's last "%s" are ignored, so a text may stop after the name
        // or the token, but it cannot skip one.
        std::snprintf(named, sizeof named, fileCheck, m_scriptName, m_token, line);
        DebugPrint("%s%s", kFatalPrefix, named);
    }
    throw Refusal(text);
}

bool ScriptReader::ReadLine() {
    for (;;) {
        if (m_offset >= m_size) return false;
        // A line holds at most 511 bytes; a longer one goes on in the next read, as fgets would.
        size_t n = 0;
        while (n < kScriptLineSize - 1 && m_offset < m_size) {
            const char c = m_text[m_offset++];
            m_line[n++] = c;
            if (c == '\n') break;
        }
        m_line[n] = 0;
        ++m_lineCount;
        // A zero byte inside the line ends it early: the rest of the line is never seen.
        const char* p = m_line;
        while (*p && IsSpace(*p)) ++p;
        // The first character after leading blanks decides: '#' there makes a comment line, while
        // a '#' further on is ordinary text.
        if (*p && *p != '#') return true;
    }
}

void ScriptReader::SkipSection() {
    // The opener has been read already, so depth starts at 1. With one section nested inside, it
    // goes 1, 2, 1, 0, and reading resumes after the outer END_SECTION.
    int32_t depth = 1;
    while (ReadLine()) {
        if (IsSectionOpener(m_line)) {
            ++depth;
        } else if (StartsWith(m_line, "END_SECTION") && --depth == 0) {
            return;
        }
    }
    // The last line read has nothing to do with the fault, so it is emptied and the refusal gives
    // no line.
    m_line[0] = 0;
    Fail("Hit end of file while looking for an END_SECTION line: \"%s\"\n",
         "Hit end of line while looking for an END_SECTION line.");
}

void ScriptReader::Next() {
    for (;;) {
        while (m_line[m_position] && IsSpace(m_line[m_position])) ++m_position;
        if (m_line[m_position]) break;
        // Must be reset before the new line is scanned, or the scan would start at the old line's
        // end.
        m_position = 0;
        if (!ReadLine()) {
            m_line[0] = 0;
            m_token[0] = 0;
            Fail("Hit end of file while looking for a token\n", "Hit end of line while looking for a token.");
        }
        // Markers are compared from the line's very first character; an indented one is read as an
        // ordinary word. The known openers must be tested before the bare "START_SECTION" below,
        // which matches them too.
        if (IsSectionOpener(m_line)) {
            // With networkGame 1, OPTIONAL and MP_ONLY sections are read and SP_ONLY is skipped;
            // with 0, MP_ONLY is skipped instead.
            const bool read = StartsWith(m_line, "START_SECTION_OPTIONAL") ||
                              (StartsWith(m_line, "START_SECTION_MP_ONLY") && m_networkGame) ||
                              (StartsWith(m_line, "START_SECTION_SP_ONLY") && !m_networkGame);
            if (!read) SkipSection();
            // Read or skipped, the marker line itself holds no tokens; emptying it sends the loop
            // on to the next line.
            m_line[0] = 0;
        } else if (StartsWith(m_line, "START_SECTION")) {
            // The whole line becomes the token so that the text's "%s" quotes it. Both buffers
            // have the same size, so the closing zero comes along.
            std::memcpy(m_token, m_line, sizeof m_token);
            Fail("Unrecognized section delimiter \"%s\"\n", "Unrecognized section delimiter.");
        } else if (StartsWith(m_line, "END_SECTION")) {
            m_line[0] = 0;
        }
    }
    const char first = m_line[m_position];
    if (first == '(' || first == ')' || first == ',') {
        m_token[0] = first;
        m_token[1] = 0;
        ++m_position;
    } else if (first == '{') {
        ReadMessage();
    } else {
        int32_t n = 0;
        // The first character is taken without asking EndsWord. A stray '}' therefore becomes the
        // start of a word, and each call moves on by at least one character.
        m_token[n++] = m_line[m_position++];
        while (!EndsWord(m_line[m_position])) m_token[n++] = m_line[m_position++];
        m_token[n] = 0;
    }
}

// Reads a message in braces as one token, both braces included. An escape puts the next character
// in as it is, except for n and t: "\}" gives a '}' that does not end the message. The message has
// to close on the line it began on.
void ScriptReader::ReadMessage() {
    int32_t n = 0;
    m_token[n++] = m_line[m_position++];
    for (;;) {
        char c = m_line[m_position];
        // Tested before the position moves on, and a backslash looks one character ahead, so an
        // escape can never step over the closing zero.
        if (c == 0 || c == '\n' ||
            (c == '\\' && (m_line[m_position + 1] == 0 || m_line[m_position + 1] == '\n'))) {
            // Fail prints the token, so it has to be closed first.
            m_token[n] = 0;
            Fail("Need to end string with a '}'\n");
        }
        ++m_position;
        if (c == '\\') {
            c = m_line[m_position++];
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
        } else if (c == '}') {
            m_token[n++] = c;
            break;
        }
        m_token[n++] = c;
    }
    m_token[n] = 0;
}
