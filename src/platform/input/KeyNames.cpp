/*
 * Translates between key codes and printable names through one table whose index is the code
 * itself. Code to name is a bounds-checked lookup; name to code tries a decimal number first and
 * then searches the same table. The two directions are not exact inverses: code 2 is named "1",
 * yet the text "1" gives code 1, which is the escape key.
 */
#include "platform/input/KeyNames.h"

#include <cstdlib>
#include <strings.h>

namespace plat {

namespace {

// Empty slots all point at this one array, so the search can tell them by address without
// comparing text. An entry written as a separate "UNUSED" literal could have another address and
// would then be found as if it were a key.
constexpr char kUnused[] = "UNUSED";

// Indexed by key code; codes of the extended block are the plain key's code + 0x80.
const char* const kKeyNames[kNamedKeyCodes] = {
    kUnused,      "ESCAPE",
    "1",          "2",
    "3",          "4",
    "5",          "6",
    "7",          "8",
    "9",          "0",
    "MINUS",      "EQUALS",
    "BACK",       "TAB",
    "Q",          "W",
    "E",          "R",
    "T",          "Y",
    "U",          "I",
    "O",          "P",
    "LBRACKET",   "RBRACKET",
    "ENTER",      "LCNTRL",
    "A",          "S",
    "D",          "F",
    "G",          "H",
    "J",          "K",
    "L",          "SEMICOLON",
    "APOSTROPHE", "GRAVE",
    "LSHIFT",     "BACKSLASH",
    "Z",          "X",
    "C",          "V",
    "B",          "N",
    "M",          "COMMA",
    "PERIOD",     "SLASH",
    "RSHIFT",     "MULT",
    "LMENU",      "SPACE",
    "CAPS",       "F1",
    "F2",         "F3",
    "F4",         "F5",
    "F6",         "F7",
    "F8",         "F9",
    "F10",        "NUM/PAUSE",
    "SCROLL",     "NUM7",
    "NUM8",       "NUM9",
    "SUB",        "NUM4",
    "NUM5",       "NUM6",
    "ADD",        "NUM1",
    "NUM2",       "NUM3",
    "NUM0",       "DECIMAL",
    kUnused,      kUnused,
    kUnused,      "F11",
    "F12",        kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    "F13",        "F14",
    "F15",        kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    "KANA",       kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      "CONVERT",
    kUnused,      "NOCONVERT",
    kUnused,      "YEN",
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      "NUMPADEQUALS",
    kUnused,      kUnused,
    "CIRCUMFLEX", "AT",
    "COLON",      "UNDERLINE",
    "KANJI",      "STOP",
    "AX",         "UNLABELED",
    kUnused,      kUnused,
    kUnused,      kUnused,
    "NUM ENT",    "RCNTRL",
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      "NUMPADCOMMA",
    kUnused,      "DIV",
    kUnused,      "SYSRQ",
    "RMENU",      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      "HOME",
    "UP",         "PG UP",
    kUnused,      "LEFT",
    kUnused,      "RIGHT",
    kUnused,      "END",
    "DOWN",       "PG DN",
    "INSERT",     "DELETE",
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      kUnused,
    kUnused,      "LWIN",
    "RWIN",       "APPS",
};

} // namespace

// Negative codes and codes from 222 up get the same text as an empty slot, so the result is never
// null. It points at static storage, which the caller must not free.
const char* KeyCodeName(int32_t code) {
    return code >= 0 && code < kNamedKeyCodes ? kKeyNames[code] : kUnused;
}

int32_t KeyCodeOfName(const char* name) {
    if (!name || !*name) return -1;
    // Apart from the digit keys no name starts with a digit, so a leading digit settles that the
    // text is a number. "30" gives 30, the A key, while "30x" gives -1 because text is left over.
    if (name[0] >= '0' && name[0] <= '9') {
        char* end = nullptr;
        const long number = std::strtol(name, &end, 10);
        // Numbers 222 to 255 are accepted although no name exists for them. One too large for a
        // long comes back from strtol as the largest long, so it fails the same range test.
        return *end || number > 255 ? -1 : static_cast<int32_t>(number);
    }
    for (int32_t code = 0; code < kNamedKeyCodes; ++code)
        if (kKeyNames[code] != kUnused && strcasecmp(kKeyNames[code], name) == 0) return code;
    return -1;
}

} // namespace plat
