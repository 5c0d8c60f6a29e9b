#pragma once
#include <cstdint>

class EditField;
class ListBox;

// The pause menu's load (screen 2) and save (screen 3) dialogs: a list of the named campaign saves
// and two buttons, the save dialog also a name field. Opened from the campaign options, they work on
// "saves\\<name>.sav" with a dispatcher of their own, so the campaign screen under them takes no
// input. Steps: 0 build, 1 activate, 2 deactivate, 3 draw, 4 destroy (safe when not built).

constexpr int32_t kPauseLoadScreen = 2;
constexpr int32_t kPauseSaveScreen = 3;
constexpr int32_t kSaveNameLength = 10;

void ShowPauseLoadScreen(int32_t step);
void ShowPauseSaveScreen(int32_t step);

// With "-testscript" on the command line (the start-up says so) the load screen lists the levels'
// mission scripts instead, and clicking one reloads it into the running engine.
void SetScriptTestLoading(int32_t on);

// The built widgets, null while the screen is not built (the tests press them).
ListBox* PauseLoadList();
ListBox* PauseSaveList();
EditField* PauseSaveNameField();
// The load button's and the save button's actions, and the save screen's key filter.
int32_t PauseLoadSelected();
int32_t PauseSaveNamed();
const char* PauseSelectedLoadName();
// The name field refuses these keys: they cannot stand in a file name.
bool IsRefusedSaveNameKey(int32_t code);
