#pragma once
#include <cstdint>

namespace plat {

// The keyboard's key codes (DirectInput's offsets of buffered keyboard records) have names for
// codes 0 to 221; a code no key uses, and every code past the table, is "UNUSED".
constexpr int32_t kNamedKeyCodes = 222;
const char* KeyCodeName(int32_t code);
// The code a decimal number 0 to 255 gives, else the code of a named key (ignoring case); -1 for
// neither. So the digit keys, whose names are numbers, go by their codes (2 to 11).
int32_t KeyCodeOfName(const char* name);

} // namespace plat
