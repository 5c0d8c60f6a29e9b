#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"

class ListBox;

// The quick-start screen (state 9): a level list of one kind, its description, funds and
// difficulty, launch, customize and cancel.
void EnterQuickStart(int32_t previous);
void LeaveQuickStart(int32_t next);

// A level item's click on the quick start: the level becomes the chosen one (its description, funds
// and settings read afresh).
int32_t SelectGridListItem(BitmapButton* item, int32_t event, int32_t place);
// The level list's fill routine: the kind (4 single-player, 5 multiplayer, 6 campaign levels) for
// the shell's state being entered or shown, each item chosen by SelectGridListItem.
int32_t FillGridList(ListBox* list, int32_t unused, int32_t kind);
// The same for an explicit state, each item's click the given callback with the item's place in the
// list (counted from 1): 15 lists the multiplayer levels, 9 the levels of the kind, any other state
// nothing.
int32_t FillLevelList(ListBox* list, int32_t kind, int32_t shellState,
                      ButtonCallback click = SelectGridListItem);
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
