#pragma once
#include <cstdint>

// The front end's catcher for keys that no keyboard focus or keyboard function takes. On a screen
// with keyboard navigation, Enter presses the current control and Up and Down move between them;
// every key also goes into a ring of the last sixteen typed, where a few hidden words are looked
// for. Its shape lets a screen install it as the dispatcher's keyboard function; the result is
// always 0.
int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param);

// The credits' role titles give way to the joke ones, once for the rest of the run.
void SwapInJokeCredits();

// How far the joke's sequence of words has come (0 to 3).
int32_t JokeCreditsStep();

// Test hook: sees every call before the catcher's own work.
using TypedMenuWordsProbe = void (*)(int32_t key, int32_t keyData, int32_t param);
void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe);
