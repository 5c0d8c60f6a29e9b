#pragma once
#include <cstdint>

// Frame services the start-up calls that come with their own parts of the frame.
void OpenResourcePack();
void FreeResourcePack();
int32_t CreateTransparentColorTable();  // 1
void BuildGlyphMap();
int32_t LoadPropFile();  // 1, or 0 on failure
void FreePropFile();
extern char gPlayerName[32];
void CreateKeyNavList();
void DestroyKeyNavList();
void ShowArrowCursor();
void StartHiddenScreen();
