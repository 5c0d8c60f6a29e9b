#pragma once

// The list through which the keyboard moves between the buttons of the current menu.
// Stand-in: built with the screen controls. Only the call the shell loop makes so far.
class KeyNavList {
public:
    // Takes the keyboard highlight off the current control, if there is one.
    void ClearCurrent();
};

// The current menu's list, or null.
extern KeyNavList* gKeyNavList;

// Made once by the shell loop at its start, and destroyed at its end.
void CreateKeyNavList();
void DestroyKeyNavList();
