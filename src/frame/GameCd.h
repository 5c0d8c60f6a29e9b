#pragma once
#include <cstdint>

// The game's CD: a CD-ROM whose volume label is the game's name.
int32_t FindGameCd();
char* GetGameCdRoot(); // game heap copy of the root ("D:\"), or null; the caller frees it
