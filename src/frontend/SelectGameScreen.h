#pragma once
#include <cstdint>

class BitmapButton;
class ListBox;

// The select-game screen (state 12): the campaign saves (".sav") above, the mission saves (".sfl")
// below; load the one clicked last, or delete it with the Delete key.
void EnterSelectGame();
void LeaveSelectGame();

int32_t FillSaveList(ListBox* list, int32_t message, int32_t param);
int32_t FillSflList(ListBox* list, int32_t message, int32_t param);
int32_t SelectSaveItem(BitmapButton* item, int32_t event, int32_t param);
int32_t SelectSflItem(BitmapButton* item, int32_t event, int32_t param);
// The screen's keyboard function: the Delete key deletes the selected save; other keys pass.
int32_t DeleteSelectedSave(int32_t key, int32_t keyData, int32_t param);
int32_t LoadSelectedSave(BitmapButton* button, int32_t event, int32_t param);
int32_t CancelSelectGame(BitmapButton* button, int32_t event, int32_t param);

constexpr int32_t kCampaignSaveListId = 673;
constexpr int32_t kMissionSaveListId = 674;
constexpr int32_t kDeleteKey = 46;

// The file names (own spelling, no folder or extension) of the two selections; "" for none.
const char* SelectedCampaignSave();
const char* SelectedMissionSave();
// The lists while the screen is up, else null.
ListBox* CampaignSaveList();
ListBox* MissionSaveList();
