#include "frame/KeyNavList.h"

KeyNavList* gKeyNavList = nullptr;

// Placeholder until the controls are in: no control is ever highlighted.
void KeyNavList::ClearCurrent() {}

void CreateKeyNavList() {}
void DestroyKeyNavList() {}
