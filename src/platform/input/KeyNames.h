#pragma once
#include <cstdint>

namespace plat {

// The keyboard's key codes (DirectInput's offsets of buffered keyboard records) have names for
// codes 0 to 221; a code no key uses, and every code past the table, is "UNUSED".
constexpr int32_t kNamedKeyCodes = 222;
const char* KeyCodeName(int32_t code);
// The code of a named key (ignoring case), or of a decimal number 0 to 255; -1 for neither.
int32_t KeyCodeOfName(const char* name);

} // namespace plat
