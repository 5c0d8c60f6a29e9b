#include "frame/StartUpServicesStub.h"

#include "frame/ShellLoop.h"
#include "platform/window/Window.h"

char gPlayerName[32] = "";

void OpenResourcePack() {}  // no pack: every file is read loose
void FreeResourcePack() {}
int32_t CreateTransparentColorTable() { return 1; }
void BuildGlyphMap() {}
int32_t LoadPropFile() { return 0; }
void FreePropFile() {}
void CreateKeyNavList() {}
void DestroyKeyNavList() {}

void ShowArrowCursor() {
    gCursorShown = 1;
    plat::GameWindow().ShowCursor(true);
}

void StartHiddenScreen() {}
