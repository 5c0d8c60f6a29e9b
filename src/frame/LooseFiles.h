#pragma once
#include <cstdint>
#include <cstdio>

#include "frame/ResourcePack.h"

// The pack's reads answered from the loose files of the game folder, for when there is no pack: the
// earlier build ships none, and the game reads every file loose when its pack is missing. An entry
// holds the file's whole game path and an offset of 0, which no pack entry has.

PackEntry* FindLooseEntry(const char* path);
void* UnpackLooseEntry(const PackEntry* entry, void* buffer);
FILE* OpenLooseEntryStream(const char* path, uint32_t* sizeOut);
// The entries found so far are freed.
void FreeLooseEntries();
