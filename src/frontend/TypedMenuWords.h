#pragma once
#include <cstdint>

// The front end's catcher for keys that no keyboard focus or keyboard function takes: menu navigation
// keys and the hidden typed words. Its shape lets a screen install it as the dispatcher's keyboard
// function; the result is always 0.
int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param);

// Test hook: sees every call before the catcher's own work.
using TypedMenuWordsProbe = void (*)(int32_t key, int32_t keyData, int32_t param);
void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe);
