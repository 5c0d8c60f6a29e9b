/*
 * Runs a screen with two lists of save files and buttons to load one or go back. A click in either
 * list stores the item's text as the selection and empties the other list's, so at most one of the
 * two names is set. Loading and deleting rebuild the path from that name, and loading hands the
 * game its start through globals such as gPendingSavePath before it sends the shell its next
 * state. The screen's controls are made on entry and deleted on leaving, while the gear is
 * borrowed from the shared controls.
 */
#include "frontend/SelectGameScreen.h"

#include <cstdio>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "frontend/CampaignFiles.h"
#include "frontend/ListedFiles.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSetup.h"
#include "platform/fs/GameFs.h"

namespace {

constexpr int32_t kListFlags = 15;
constexpr int32_t kListWidth = 435, kListHeight = 110;
constexpr int32_t kItemFont = 5, kItemScheme = 3, kItemWidth = 412, kItemHeight = 24, kItemX = 10, kItemY = 2;
constexpr int32_t kButtonId = 280;
constexpr int32_t kListX = 104, kCampaignListY = 130, kMissionListY = 269, kDepth = 10;
constexpr int32_t kLoadX = 95, kCancelX = 457, kButtonY = 393;
constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
const char kScrollHandle[] = "media\\dibs\\misc\\scrollhandle.bmp";

// The controls this screen owns. All pointers are null while the screen is down, and the code that
// uses the lists relies on that.
struct SelectGame {
    Picture* background = nullptr;
    ListBox* campaignSaves = nullptr;
    ListBox* missionSaves = nullptr;
    BitmapButton* load = nullptr;
    BitmapButton* cancel = nullptr;
};
SelectGame gScreen;
// Names without folder or extension; an empty first byte means no selection.
char gSelectedCampaign[kLevelNameSlotBytes] = "";
char gSelectedMission[kLevelNameSlotBytes] = "";
// Scratch space for both lists: each fill overwrites it, so nothing may count on its content after
// FillFrom returns.
ListedFiles gSaves;

void Play(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

void ClearSelections() {
    gSelectedCampaign[0] = 0;
    gSelectedMission[0] = 0;
}

// Empties the list before adding, so a refill after a deletion does not double the items. The
// caption is the name that a click later reads back, so it must stay usable as a file name.
int32_t FillFrom(ListBox* list, const char* pattern, const char* extension, ButtonCallback click) {
    if (!list) return 1;
    list->Clear();
    ListFilesKeepingSpelling(pattern, extension, nullptr, 0, &gSaves);
    for (int32_t i = 0; i < gSaves.count; ++i)
        list->AddItem(new CaptionButton(kNoId, kItemFont, gSaves.entries[i].shown, kItemScheme, kItemWidth,
                                        kItemHeight, kItemX, kItemY, click, 0, nullptr, 0, nullptr));
    return 1;
}

// "saves\\" + name + extension, or false when it would not fit the path buffer.
bool SavePath(char* out, size_t size, const char* name, const char* extension) {
    // snprintf returns the full length it needed. A length equal to the size is already too long,
    // because the terminator needs a byte; the buffer then holds a cut path that must not be used.
    const int written = std::snprintf(out, size, "saves\\%s%s", name, extension);
    return written > 0 && static_cast<size_t>(written) < size;
}

void Deselect(ListBox* list) {
    if (list) list->Select(nullptr);
}

// The fill routine is stored in the list and also run once here, with the same message that
// DeleteSelectedSave sends for a refill.
ListBox* MakeList(int32_t id, ListCallback fill, int32_t y) {
    auto* list = new ListBox(id, kListFlags, fill, kScrollHandle);
    list->SetWidth(kListWidth);
    list->SetHeight(kListHeight);
    list->MoveTo(kListX, y, kDepth);
    list->Show();
    list->Activate();
    fill(list, kListCallbackMessage, 0);
    return list;
}

// The clickSound is given per button: Load passes none because LoadSelectedSave plays a click or a
// refusal itself, depending on the outcome.
BitmapButton* MakeButton(const char* stem, ButtonCallback action, int32_t clickSound, int32_t x) {
    BitmapButton* button = MakeStemButton(kButtonId, stem, kSoundRollover, clickSound);
    button->SetCallbacks(action, 0, nullptr, 0, nullptr);
    button->MoveTo(x, kButtonY, kDepth);
    button->Show();
    button->Activate();
    return button;
}

} // namespace

int32_t FillSaveList(ListBox* list, int32_t, int32_t) {
    return FillFrom(list, "saves\\*.sav", ".sav", SelectSaveItem);
}

int32_t FillSflList(ListBox* list, int32_t, int32_t) {
    return FillFrom(list, "saves\\*.sfl", ".sfl", SelectSflItem);
}

// Drops the mission selection and its highlight first, which keeps the two lists exclusive. A null
// item or one without text leaves an empty selection.
int32_t SelectSaveItem(BitmapButton* item, int32_t, int32_t) {
    gSelectedMission[0] = 0;
    Deselect(gScreen.missionSaves);
    const char* name = item ? GetButtonText(item) : nullptr;
    CopyTextInto(gSelectedCampaign, name ? name : "");
    return 1;
}

int32_t SelectSflItem(BitmapButton* item, int32_t, int32_t) {
    Deselect(gScreen.campaignSaves);
    gSelectedCampaign[0] = 0;
    const char* name = item ? GetButtonText(item) : nullptr;
    CopyTextInto(gSelectedMission, name ? name : "");
    return 1;
}

// Returning the key passes it on; 0 means it was used up. Delete therefore passes on when nothing
// is selected, but is used up even when the deletion fails.
int32_t DeleteSelectedSave(int32_t key, int32_t, int32_t) {
    if (key != kDeleteKey) return key;
    char path[kMissionNameBytes];
    bool named;
    if (gSelectedCampaign[0])
        named = SavePath(path, sizeof path, gSelectedCampaign, ".sav");
    else if (gSelectedMission[0])
        named = SavePath(path, sizeof path, gSelectedMission, ".sfl");
    else
        return key;
    // An overlong path is refused before Delete sees it. On failure the selection stays.
    if (!named || !plat::Fs().Delete(path)) {
        Play(kSoundShellCancel);
        return 0;
    }
    // The name is dropped before the lists are refilled, since its file is gone; the refill reads
    // the folder again.
    ClearSelections();
    if (gDispatcher) {
        gDispatcher->Send(kMissionSaveListId, kListCallbackMessage, 0);
        gDispatcher->Send(kCampaignSaveListId, kListCallbackMessage, 0);
    }
    return 0;
}

// A campaign save leads to its mission or to the campaign map, a mission save straight to its
// mission. Each failure plays the cancel sound, keeps the selection and sends no state, so the
// player can pick again.
int32_t LoadSelectedSave(BitmapButton*, int32_t, int32_t) {
    if (gSelectedCampaign[0]) {
        // The campaign goes on from the save's copy in "saves\\temp": its mission in progress, or
        // its map. A save that cannot be copied, or does not read as a campaign, leaves temp as it
        // was and the screen open.
        char path[kMissionNameBytes];
        const bool named = SavePath(path, sizeof path, gSelectedCampaign, ".sav");
        // The header is read only when the path fitted. Its answer decides the next state, but
        // counts only once the copy below has succeeded.
        const bool withMission = named && ReadCampaignSaveHeader(gSelectedCampaign) != 0;
        if (!named || !CopySaveToTemp(gSelectedCampaign)) {
            Play(kSoundShellCancel);
            return 1;
        }
        gLevelFileName[0] = 0;
        int32_t next = kShellCampaignMap;
        // Only a save with a mission in progress sets the pending path and the local setup; the
        // campaign map route leaves them untouched. All of it is in place before the state is
        // sent.
        if (withMission) {
            gCampaignMission = 1;
            CopyTextInto(gPendingSavePath, path);
            ClearLflOverrides();
            NetSetupLocal();
            next = kShellSingleMission;
        }
        SendShellState(next);
        ClearSelections();
        Play(kSoundClick);
        return 1;
    }
    if (!gSelectedMission[0] ||
        !SavePath(gPendingSavePath, sizeof gPendingSavePath, gSelectedMission, ".sfl")) {
        // SavePath may have left a cut path in this global, so it is emptied lest a later reader
        // take it for a save to load.
        gPendingSavePath[0] = 0;
        Play(kSoundShellCancel);
        return 1;
    }
    gLevelFileName[0] = 0;
    // Needs the selected name, so it must run before ClearSelections.
    if (gSettings) gSettings->SetLastLevel(gSelectedMission);
    ClearLflOverrides();
    NetSetupLocal();
    SendShellState(kShellSingleMission);
    ClearSelections();
    Play(kSoundClick);
    return 1;
}

int32_t CancelSelectGame(BitmapButton*, int32_t, int32_t) {
    ClearSelections();
    SendShellState(kShellSinglePlayer);
    return 1;
}

// Builds the controls anew on each entry, so every entry needs a LeaveSelectGame before the next
// or the old controls are lost.
void EnterSelectGame() {
    gScreen.background = new Picture("media\\dibs\\selgame\\selectgame.bmp");
    gScreen.background->MoveTo(0, 0, 0);
    gScreen.background->Show();
    gScreen.campaignSaves = MakeList(kCampaignSaveListId, FillSaveList, kCampaignListY);
    gScreen.missionSaves = MakeList(kMissionSaveListId, FillSflList, kMissionListY);
    gScreen.load = MakeButton("media\\dibs\\selgame\\load", LoadSelectedSave, kNoControlSound, kLoadX);
    gScreen.cancel =
        MakeButton("media\\dibs\\selgame\\cancel", CancelSelectGame, kSoundShellCancel, kCancelX);
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
    // From here on DeleteSelectedSave sees the keys, until LeaveSelectGame clears it.
    if (gDispatcher) gDispatcher->SetKeyboardFunction(DeleteSelectedSave, -1);
}

void LeaveSelectGame() {
    // The gear belongs to the shared controls, so it is hidden here and not deleted.
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
    if (gDispatcher) gDispatcher->ClearKeyboardFunction(0);
    delete gScreen.load;
    delete gScreen.cancel;
    delete gScreen.campaignSaves;
    delete gScreen.missionSaves;
    delete gScreen.background;
    // Nulls the deleted pointers, so that Deselect skips the lists and the two list accessors
    // return null.
    gScreen = SelectGame{};
}

// Points at the static buffer itself: the text changes with the next click or clearing, so copy it
// to keep it.
const char* SelectedCampaignSave() {
    return gSelectedCampaign;
}

const char* SelectedMissionSave() {
    return gSelectedMission;
}

ListBox* CampaignSaveList() {
    return gScreen.campaignSaves;
}

ListBox* MissionSaveList() {
    return gScreen.missionSaves;
}
