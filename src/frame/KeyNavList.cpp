#include "frame/KeyNavList.h"

KeyNavList* gKeyNavList = nullptr;

// Stand-in: built with the screen controls. The three routines below: no control is ever highlighted.
void KeyNavList::ClearCurrent() {}

void CreateKeyNavList() {}
void DestroyKeyNavList() {}
