#pragma once
#include <cstdint>

class BitmapButton;
class ListBox;

// The quick-start screen (state 9): a level list of one kind, its description, funds and
// difficulty, launch, customize and cancel.
void EnterQuickStart(int32_t previous);
void LeaveQuickStart(int32_t next);

// The level list's fill routine: the kind (4 single-player, 5 multiplayer, 6 campaign levels) for
// the shell's state being entered or shown.
int32_t FillGridList(ListBox* list, int32_t unused, int32_t kind);
// The same for an explicit state: 15 lists the multiplayer levels, 9 the levels of the kind, any
// other state nothing.
int32_t FillLevelList(ListBox* list, int32_t kind, int32_t shellState);
// A level item's click: the level becomes the chosen one (its description, funds and settings read
// afresh) and the network set-up's level drop-down closes on the item's place (0 for none).
int32_t SelectGridListItem(BitmapButton* item, int32_t event, int32_t place);
int32_t SelectQuickStartKind(BitmapButton* button, int32_t event, int32_t param);
int32_t LaunchQuickStart(BitmapButton* button, int32_t event, int32_t param);
// Clicks the item of the last level played, else the list's first.
void ChooseLevelByProgram(ListBox* list);
// The level list's items are gone: nothing is selected any more.
void ForgetSelectedLevel();

constexpr int32_t kSingleLevels = 4, kMultiLevels = 5, kCampaignLevels = 6;
extern int32_t gQuickStartKind;
extern const char* gSelectedLevelName; // the shown name of the level last clicked, or null
extern int32_t gLevelListUnfiltered;   // the level list shows every level file
