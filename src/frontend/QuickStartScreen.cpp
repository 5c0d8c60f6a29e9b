/*
 * Runs the quick start screen, where a level is picked from a list and launched as a single
 * mission. Entering lays out the shared controls, fills the list for the chosen kind and selects a
 * level by a simulated click, so that the selection handler loads its texts, funds and rating as
 * for a real one. Refilling the list forgets the selection, so a new choice must follow before
 * launching. The customize screen counts as a side trip: going there and back keeps the overrides,
 * the local network set-up, the list and the selected level.
 */
#include "frontend/QuickStartScreen.h"

#include <cstdio>
#include <cstring>

#include "frame/AnimatedPicture.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "frame/TextLabel.h"
#include "frontend/ListedFiles.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "mission/PurchaseList.h"
#include "net/NetSetup.h"
#include "net/SetupMessages.h"

int32_t gQuickStartKind = kSingleLevels;
// The chosen item's text as GetButtonText gives it, not a copy, so FillLevelList clears it when
// the items are replaced. Null blocks the launch.
const char* gSelectedLevelName = nullptr;
// Nonzero makes the quick start list every level whatever its kind. Leaving for anything but the
// mission or the customize screen resets it.
int32_t gLevelListUnfiltered = 0;

namespace {

constexpr int32_t kItemDepth = 10;
constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
constexpr int32_t kKindFromId = 796; // radio button 800 is kind 4
constexpr int32_t kItemFont = 3, kItemScheme = 3, kItemInset = 1, kItemHeight = 18, kScrollBarWidth = 15;
constexpr int32_t kClickInset = 5;
const char kBackground[] = "media\\dibs\\quickstart\\quickstart.bmp";
constexpr bool kEarlierBuild = PYXEN_BUILD;

// Null while the screen is not up; entering builds it and leaving deletes it.
Picture* gBackground = nullptr;
ListedFiles gLevels, gExcluded, gMoreExcluded;

struct Spot {
    int32_t x, y;
};
constexpr Spot kLaunchAt{244, 247}, kCustomizeAt{244, 301}, kCancelAt{244, 355}, kListAt{94, 202};
constexpr Spot kKindsAt[3] = {{86, 117}, {86, 142}, {86, 167}};
constexpr Spot kInformationAt{247, 83}, kRatingAt{399, 213}, kDifficultyAt{246, 213};

void ShowAt(ScreenElement* element, Spot at, int32_t depth) {
    if (!element) return;
    element->MoveTo(at.x, at.y, depth);
    element->Show();
}

void ShowActive(Control* control, Spot at) {
    if (!control) return;
    ShowAt(control, at, kItemDepth);
    control->Activate();
}

void HideDead(Control* control) {
    if (!control) return;
    control->Hide();
    control->Deactivate();
}

// Whether the level of that caption is the current one. The whole name is compared: a level whose
// name holds another's (HUD in HUDTEST) is a level of its own.
bool IsCurrentLevel(const char* caption) {
    // As large as the global file name, so an overlong caption is cut here just as
    // SelectGridListItem cuts it, and the two still compare equal.
    char name[sizeof gLevelFileName];
    std::snprintf(name, sizeof name, "%s.lfl", caption);
    return std::strcmp(gLevelFileName, name) == 0;
}

void ListMarked(const char* marker, ListedFiles* out) {
    const char* markers[1] = {marker};
    // A null marker asks for every level file.
    ListFilesKeepingSpelling("grids\\*.lfl", ".lfl", marker ? markers : nullptr, marker ? 1 : 0, out);
}

void ListTwoMarkers(const char* first, const char* second, ListedFiles* out) {
    const char* markers[2] = {first, second};
    ListFilesKeepingSpelling("grids\\*.lfl", ".lfl", markers, 2, out);
}

// Each item's click names its place in the list (counted from 1), which the network set-up's level
// drop-down takes as its choice.
void AddLevels(ListBox* list, const ListedFiles& files, const ListedFiles* excluded, ButtonCallback click) {
    // Leaves room for the scroll bar beside the items.
    const int32_t width = list->m_rect.right - list->m_rect.left - kScrollBarWidth;
    int32_t place = 0;
    for (int32_t i = 0; i < files.count; ++i) {
        if (excluded && ListsName(*excluded, files.entries[i].shown)) continue;
        auto* item = new CaptionButton(kNoId, kItemFont, files.entries[i].shown, kItemScheme, width,
                                       kItemHeight, kItemInset, kItemInset, click, 0, nullptr, 0, nullptr);
        // Counts the items added, not the files read: if B is left out of A, B and C, then C gets
        // place 2.
        item->m_upParam = ++place;
        list->AddItem(item);
    }
}

// The state whose level list is being filled: the one being entered, else the one shown.
int32_t ListContext() {
    if (!gShell) return -1;
    // A pending state is looked at before the current one, because a list may be filled while the
    // shell is still changing over.
    if (gShell->m_pendingState == kShellNetworkSetUp) return kShellNetworkSetUp;
    if (gShell->m_pendingState == kShellQuickStart || gShell->m_state == kShellQuickStart)
        return kShellQuickStart;
    return gShell->m_state;
}

} // namespace

int32_t FillGridList(ListBox* list, int32_t, int32_t kind) {
    return FillLevelList(list, kind, ListContext(), SelectGridListItem);
}

int32_t FillLevelList(ListBox* list, int32_t kind, int32_t shellState, ButtonCallback click) {
    if (!list) return 1;
    list->Clear();
    // The old selection belonged to the items just removed. For a shell state or kind not handled
    // below the list stays empty and nothing is selected.
    ForgetSelectedLevel();
    if (shellState == kShellNetworkSetUp) {
        ListMarked("MULTIPLAYER", &gLevels);
        AddLevels(list, gLevels, nullptr, click);
    } else if (shellState == kShellQuickStart) {
        // The earlier build chooses no kind of level and reads no marker words: its quick start lists
        // every level. (Its lists would otherwise exclude every file from every other.)
        if (gLevelListUnfiltered || kEarlierBuild) {
            ListMarked(nullptr, &gLevels);
            AddLevels(list, gLevels, nullptr, click);
        } else if (kind == kCampaignLevels) {
            ListMarked("CAMPAIGN", &gLevels);
            AddLevels(list, gLevels, nullptr, click);
        } else if (kind == kMultiLevels) {
            ListMarked("MULTIPLAYER", &gLevels);
            // A multiplayer level is left out here when it is also listed by the campaign or quick
            // start markers.
            ListTwoMarkers("CAMPAIGN", "QUICKSTART", &gExcluded);
            AddLevels(list, gLevels, &gExcluded, click);
        } else if (kind == kSingleLevels) {
            ListMarked("QUICKSTART", &gLevels);
            // A quick start level that also carries the campaign marker is left out.
            ListMarked("CAMPAIGN", &gMoreExcluded);
            AddLevels(list, gLevels, &gMoreExcluded, click);
        }
    }
    return 1;
}

void ForgetSelectedLevel() {
    gSelectedLevelName = nullptr;
}

int32_t SelectGridListItem(BitmapButton* item, int32_t, int32_t) {
    const char* text = item ? GetButtonText(item) : nullptr;
    // Recorded before the early return: after a refill, clicking the level already in force must
    // still select it for launching, though nothing is loaded again.
    gSelectedLevelName = text;
    if (!text || !*text || IsCurrentLevel(text)) return 0;
    // The level is named by its caption, upper-cased; its file is found whatever its letters' case.
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s.lfl", text);
    if (gSettings) gSettings->SetLastLevel(text);
    gSetup.levelChanged = true;
    gSetup.levelSetupChanged = true;
    CopyTextInto(gLevelName, gLevelFileName);
    LoadMissionDescription();
    gMissionRanking = gCampaignRanking;
    // A confirmed customization belonged to the former level. With the mark cleared, leaving for
    // the mission buys the stored units again.
    gCustomizeConfirmed = 0;
    AcquireLflOverrides();
    ShowFundsTexts();
    ShowRatingTexts();
    ShowLevelDescription();
    return 1;
}

void ChooseLevelByProgram(ListBox* list) {
    if (!list) return;
    // The level remembered in the settings is preferred; without settings or a matching caption
    // the first item is taken.
    const char* last = gSettings ? gSettings->m_lastLevel : nullptr;
    Control* chosen = nullptr;
    for (Control* c = list->m_first; c && last; c = c->m_nextItem) {
        const char* text = GetButtonText(static_cast<BitmapButton*>(c));
        if (text && std::strcmp(text, last) == 0) {
            chosen = c;
            break;
        }
    }
    // Scrolled before its rectangle is read, so that the click point below matches the place the
    // item ends up in.
    if (chosen) list->ScrollIntoView(chosen);
    if (!chosen) chosen = list->m_first;
    const int32_t x = (chosen ? chosen->m_rect.left : list->m_rect.left) + kClickInset;
    const int32_t y = (chosen ? chosen->m_rect.top : list->m_rect.top) + kClickInset;
    // The click is sent just when that point really hits the chosen item; otherwise another item,
    // or none, would take it.
    if (list->ItemAt(x, y) == chosen && chosen) {
        list->OnLButtonDown(x, y, 0, 0);
        list->OnLButtonUp(x, y, 0, 0);
    } else if (chosen) {
        // An item not laid out yet (no pictures) takes the click all the same.
        list->Select(chosen);
        SelectGridListItem(static_cast<BitmapButton*>(chosen), kEventButtonUp, 0);
    }
}

int32_t SelectQuickStartKind(BitmapButton* button, int32_t, int32_t) {
    if (!button) return 1;
    gQuickStartKind = button->m_id - kKindFromId;
    // The kind is stored first and a level chosen last, because filling the list forgets the
    // selection.
    FillGridList(Shared().levelList, 0, gQuickStartKind);
    ChooseLevelByProgram(Shared().levelList);
    return 1;
}

int32_t LaunchQuickStart(BitmapButton*, int32_t, int32_t) {
    // An empty list leaves no selection, and the button then does nothing.
    if (!gSelectedLevelName) return 0;
    if (!gPlayerName[0]) CopyTextInto(gPlayerName, "PLAYER");
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s.lfl", gSelectedLevelName);
    SendShellState(kShellSingleMission);
    return 1;
}

void EnterQuickStart(int32_t previous) {
    SharedControlSet& s = Shared();
    // Coming back from the customize screen, the overrides, the confirmation and the local network
    // set-up must survive.
    if (previous != kShellCustomize) {
        ClearLflOverrides();
        NetSetupLocal();
        gCustomizeConfirmed = 0;
    }
    gFullRedraw = 1;
    if (!gBackground) {
        gBackground = new Picture(kBackground);
        ShowAt(gBackground, {0, 0}, 0);
    }
    ShowActive(s.launch, kLaunchAt);
    if (s.customize) s.customize->SetState(kStateNormal);
    ShowActive(s.customize, kCustomizeAt);
    if (s.cancel) s.cancel->SetState(kStateNormal);
    ShowActive(s.cancel, kCancelAt);
    ShowActive(s.levelList, kListAt);
    for (int32_t i = 0; i < 3; ++i) {
        if (!s.kinds[i]) continue;
        // The three buttons are raised first and the current kind's pressed afterwards, so one at
        // most is down.
        s.kinds[i]->SetUp();
        ShowActive(s.kinds[i], kKindsAt[i]);
    }
    // The kinds count up from the single levels; a kind outside the three buttons leaves them all
    // up.
    const int32_t kind = gQuickStartKind - kSingleLevels;
    if (kind >= 0 && kind < 3 && s.kinds[kind]) s.kinds[kind]->SetDown();
    // Refilling after the customize screen would drop the selected level and its changes, so the
    // list is left as it is.
    if (previous != kShellCustomize) {
        FillLevelList(s.levelList, gQuickStartKind, kShellQuickStart);
        ChooseLevelByProgram(s.levelList);
    }
    ShowLevelDescription();
    ShowAt(s.information, kInformationAt, kItemDepth);
    ShowFundsTexts();
    ShowAt(s.rating, kRatingAt, kItemDepth);
    ShowAt(s.difficulty, kDifficultyAt, kItemDepth);
    ShowRatingTexts();
    ShowAt(s.gear, {kGearX, kGearY}, kGearDepth);
    gPendingSavePath[0] = 0;
}

void LeaveQuickStart(int32_t next) {
    SharedControlSet& s = Shared();
    // The mission and the customize screen go on using the local network set-up; any other way out
    // undoes it.
    if (next != kShellSingleMission && next != kShellCustomize) {
        NetTeardownLocal();
        gLevelListUnfiltered = 0;
    }
    // A confirmed customization has made its own purchases; without one the stored units are
    // bought from the funds here.
    if (next == kShellSingleMission && !gCustomizeConfirmed) BuyStoredUnits(gFunds);
    delete gBackground;
    gBackground = nullptr;
    // These controls belong to the shared set, so they are hidden and deactivated, not deleted as
    // the background is.
    for (Control* c : {static_cast<Control*>(s.launch), static_cast<Control*>(s.cancel),
                       static_cast<Control*>(s.customize), static_cast<Control*>(s.levelList)})
        HideDead(c);
    for (RadioButton* r : s.kinds) HideDead(r);
    for (ScreenElement* e :
         {static_cast<ScreenElement*>(s.information), static_cast<ScreenElement*>(s.rating),
          static_cast<ScreenElement*>(s.difficulty), static_cast<ScreenElement*>(s.gear)})
        if (e) e->Hide();
}
