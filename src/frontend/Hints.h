#pragma once
#include <cstdint>

// The hints list of "fonts\hints.txt": one hint a line; lines that are empty or begin with white
// space are left out. The settings keep the index of the last hint given out (-1: hints off), so
// the rotation goes on from one run to the next.
void LoadHints(const char* path = "fonts\\hints.txt");
// The shell's start-up state loads the hints in Pyxen (from "media\\hints.txt"); Halvoren loads none.
void LoadStartUpHints();
// The next hint; null while hints are off or there are none.
const char* NextHint();
void FreeHints();
int32_t HintCount();
