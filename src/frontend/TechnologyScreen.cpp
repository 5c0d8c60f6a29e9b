/*
 * Builds, refreshes and takes down the campaign's technology screen, where the player looks
 * through items, compares the owned level with the next and buys upgrades. EnterTechnologyScreen
 * fills gScreen and presses the first tab; LeaveTechnologyScreen deletes what was made. Selecting
 * an item or flipping the switch leads to RefreshTechScreen, which rewrites texts, price and model
 * from gSelectedTechItem and gTechShowsNext. BuyTechnology charges the price ShowTechCost last
 * left in gTechCost, so a refresh has to come before a purchase. The item list is borrowed from
 * the shared controls and handed back on leaving.
 */
#include "frontend/TechnologyScreen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/TechButton.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignCodes.h"
#include "frontend/CampaignFileButtons.h"
#include "frontend/CampaignForms.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/CustomizeItems.h"
#include "frontend/ModelView.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "platform/clock/Clock.h"
#include "world/StatRecords.h"

// Nonzero while the switch is down; ShownLevel then adds one to the item's level.
int32_t gTechShowsNext = 0;
// The price of what the screen shows at present, multiplier included; it is 0 when nothing can be
// priced.
int32_t gTechCost = 0;

namespace {

constexpr int32_t kButtonDepth = 51, kLowDepth = 10, kTextDepth = 2;
constexpr int32_t kCostWindowX = 463, kCostWindowY = 398, kCostWindowDepth = 55;
constexpr int32_t kCostLabelDx = 5, kCostLabelDy = 9, kCostLabelWidth = 70, kCostLabelHeight = 11;
constexpr int32_t kCreditsCentreX = 331, kCreditsY = 79, kCreditsDepth = 60;
constexpr int32_t kCreditsWidth = 84, kCreditsHeight = 12;
constexpr int32_t kDimRed = 148, kDimGreen = 156, kDimBlue = 82;
constexpr int32_t kTitleRed = 238, kTitleGreen = 216, kTitleBlue = 0;
constexpr int32_t kTextRed = 0, kTextGreen = 203, kTextBlue = 14;
constexpr int32_t kSmallFont = 1, kLargeFont = 4;
constexpr int32_t kListX = 158, kListY = 144, kListWidth = 350, kListHeight = 42;
constexpr int32_t kFirstTabId = 240, kLeftArrowId = 243, kRightArrowId = 244, kTabGroup = 56;
constexpr int32_t kRightArrowKey = 254;
constexpr int32_t kTabXs[3] = {157, 274, 391}, kTabY = 114;
constexpr int32_t kLightHoldMs = 190;
constexpr int32_t kPriceFactorThousand = 1000;
constexpr uint32_t kRenderNow = 1;
const char kFolder[] = "media\\dibs\\technology\\";

struct Place {
    int32_t x, y;
};
constexpr Place kTitleAt{62, 274}, kLevelAt{445, 274}, kDescriptionAt{241, 298};
constexpr Place kCountTitleAt{130, 334}, kNoticeTitleAt{170, 334}, kNotOwnedTextAt{240, 352};
constexpr Place kTitleBox{464, 30}, kLevelBox{108, 30}, kDescriptionBox{300, 134};

constexpr int32_t kModelViewWidth = 226, kModelViewHeight = 164;
constexpr int32_t kModelViewX = 48, kModelViewY = 268, kModelViewDepth = 3;

// The elements of the screen, owned here from entering to leaving. Outside that time every pointer
// is null, and some stay null even while the screen is up, so the helpers test before they use
// one.
struct Screen {
    Picture* background = nullptr;
    BitmapButton* campaign = nullptr;
    BitmapButton* options = nullptr;
    ToggleButton* toggle = nullptr;
    Picture* costWindow = nullptr;
    TextLabel* cost = nullptr;
    BitmapButton* buy = nullptr;
    TextLabel* credits = nullptr;
    TextLabel* title = nullptr;
    TextLabel* level = nullptr;
    TextLabel* description = nullptr;
    RadioButton* tabs[3] = {};
    BitmapButton* arrows[2] = {}; // left, right
    Picture* lights[2] = {};
    ModelView* modelView = nullptr; // none in the earlier build
    CampaignFileButtons files;
    int32_t listHeight = 0; // the shared list's own height, given back on leave
};
Screen gScreen;
// When an arrow was last pressed. Both lamps share it, so a press on one arrow also prolongs the
// light of the other.
uint32_t gArrowTime = 0;
// The model file the view shows, and whether the view draws it as outlines.
char gShownModel[kTechModelNameSize] = "";
int32_t gShownOutline = 0;

void PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

std::string Path(const char* name) {
    return std::string(kFolder) + name;
}

// The button comes back placed, shown and active; the caller only has to keep the pointer. Its
// action is called with parameter 0.
BitmapButton* StemButton(const char* stem, ButtonCallback action, int32_t x, int32_t y, int32_t rollover,
                         int32_t click) {
    BitmapButton* button = MakeStemButton(kNoId, Path(stem).c_str(), rollover, click);
    button->SetCallbacks(action, 0, nullptr, 0, nullptr);
    button->MoveTo(x, y, kButtonDepth);
    button->Show();
    button->Activate();
    return button;
}

// The label is made empty and at position 0, so the caller must move it to its place and depth
// before showing it.
TextLabel* Label(int32_t r, int32_t g, int32_t b, int32_t font, Place box) {
    return new TextLabel("", r, g, b, font, box.x, box.y, 0, 0, 0);
}

void MarkChanged() {
    gFullRedraw = 1;
}

// The item's level records: unit records, or weapon records (then *weapon is 1); null for none.
const void* LevelRecords(const TechModelButton* item, int32_t* weapon) {
    *weapon = item->m_weaponStats ? 1 : 0;
    // Weapon records win if an item has both kinds. The weapon flag must travel with the pointer,
    // since the pointer alone no longer tells the record type.
    return item->m_weaponStats ? item->m_weaponStats : item->m_chassisStats;
}

// The level the screen shows: the item's own, or the next while the switch says so.
int32_t ShownLevel(const TechModelButton* item) {
    // An item without a level counter counts as level 0. A level of -1 means not owned: with the
    // switch up the result is -1, with it down 0, the first level to buy.
    return (item->m_level ? *item->m_level : 0) + (gTechShowsNext ? 1 : 0);
}

// The highest level the item may reach, itself included: ShowTechInfo still describes a level
// equal to it, while BuyTechnology stops there.
int32_t Maximum(const TechModelButton* item) {
    return item->m_itemValue2;
}

// The level indexes the record array directly, so the caller must have checked it first, as
// ShowTechInfo does against 0 and Maximum. The weapon flag must be the one LevelRecords gave for
// these records.
void LevelTexts(const void* records, int32_t weapon, int32_t level, const char** name, const char** text) {
    if (weapon) {
        const auto& record = static_cast<const WeaponStatRecord*>(records)[level];
        *name = record.m_title;
        *text = record.m_description;
    } else {
        const auto& record = static_cast<const UnitStatRecord*>(records)[level];
        *name = record.m_title;
        *text = record.m_description;
    }
}

// The height the text takes in the label.
int32_t SetText(TextLabel* label, const char* text) {
    return label ? label->SetText(text, kRenderNow) : 0;
}

void MoveLabel(TextLabel* label, Place at) {
    if (label) label->MoveTo(at.x, at.y, kTextDepth);
}

// The old model is cleared before anything is tested, so every early return leaves the view empty
// and TechShownModel null. The level is checked against kTechLevels here because it indexes
// m_levels, whatever the item's Maximum says.
void ShowModelOfShownLevel() {
    gShownModel[0] = '\0';
    if (gScreen.modelView) gScreen.modelView->ClearModel();
    const TechModelButton* item = gSelectedTechItem;
    if (!item) return;
    int32_t weapon = 0;
    if (!LevelRecords(item, &weapon)) return;
    const int32_t level = ShownLevel(item);
    if (level < 0 || level >= kTechLevels || !item->m_levels[level].file[0]) return;
    std::snprintf(gShownModel, sizeof gShownModel, "%s", item->m_levels[level].file);
    if (gScreen.modelView) gScreen.modelView->LoadModel(gShownModel);
}

// Only gScreen.toggle is given this callback, which makes the cast valid. The flags are set before
// the refresh because the level, the price and the model shown all depend on them.
int32_t OnToggle(BitmapButton* button, int32_t, int32_t) {
    auto* toggle = static_cast<ToggleButton*>(button);
    gTechShowsNext = toggle->m_down;
    gShownOutline = toggle->m_down;
    if (gScreen.modelView) gScreen.modelView->m_outline = gShownOutline;
    RefreshTechScreen();
    return 1;
}

// The left arrow scrolls the list by +1, the right by -1; each lights its lamp for a moment.
int32_t OnArrow(BitmapButton*, int32_t, int32_t direction) {
    // Direction 1 belongs to the left arrow and lamp 0, direction -1 to the right arrow and lamp
    // 1.
    Picture* light = gScreen.lights[direction > 0 ? 0 : 1];
    if (light) light->Show();
    MarkChanged();
    gArrowTime = plat::NowMs();
    // The list is reached through the dispatcher by its id, so nothing here depends on the list's
    // pointer.
    if (gDispatcher) gDispatcher->Send(kCustomizeListId, kPageHorizontal, direction);
    return 1;
}

// Runs on every tick and does its work once per press: after the lamps are hidden, the first test
// ends it early and no redraw is asked for.
int32_t DimArrowLights(ScreenObject*, int32_t, int32_t) {
    const bool lit = (gScreen.lights[0] && gScreen.lights[0]->m_shown) ||
                     (gScreen.lights[1] && gScreen.lights[1]->m_shown);
    // At exactly 190 ms the lamps stay lit; they go out on the first tick after that. The unsigned
    // difference also holds when the clock wraps.
    if (!lit || plat::NowMs() - gArrowTime <= static_cast<uint32_t>(kLightHoldMs)) return 1;
    for (Picture* light : gScreen.lights)
        if (light) light->Hide();
    MarkChanged();
    return 1;
}

int32_t GoToCampaignMap(BitmapButton*, int32_t, int32_t) {
    SendShellState(kShellCampaignMap);
    return 1;
}

int32_t OpenOptions(BitmapButton*, int32_t, int32_t) {
    CampaignOptions(0);
    CampaignOptions(1);
    return 1;
}

// The item button's press: it becomes the selected item, and the screen shows it.
void SelectItem(TechModelButton*) {
    // The background is the first element made and the last deleted, so it tells whether the
    // screen exists. A press that comes at another time refreshes nothing.
    if (gScreen.background) RefreshTechScreen();
}

// The three tabs share one radio group and differ only by index: i = 1 gives id 241, the gentech
// pictures and x 274. The order of the stems, actions and positions must match, and also the tab
// constants, since gScreen.tabs is indexed with kTabWraith.
void MakeTabs() {
    static const char* const kStems[3] = {"wraithtech", "gentech", "missupport"};
    static const ButtonCallback kActions[3] = {ShowWraithTab, ShowSupportsTab, ShowBuysTab};
    for (int32_t i = 0; i < 3; ++i) {
        const std::string off = Path(kStems[i]) + "off.bmp", on = Path(kStems[i]) + "on.bmp";
        // The picture for the off state is passed twice, so only the on state looks different.
        auto* tab = new RadioButton(kFirstTabId + i, kTabGroup, off.c_str(), off.c_str(), on.c_str(),
                                    kActions[i], nullptr, nullptr);
        tab->SetSounds(kNoControlSound, kSoundTab);
        tab->MoveTo(kTabXs[i], kTabY, kLowDepth);
        tab->Show();
        tab->Activate();
        gScreen.tabs[i] = tab;
    }
}

void MakeArrows() {
    struct Arrow {
        int32_t id;
        const char* off;
        const char* lit;
        const char* light;
        int32_t direction;
        Place at, lightAt;
    };
    // The fifth value is the scroll direction handed to OnArrow, which also picks the lamp by it;
    // the entries must stay in left, right order to match gScreen.lights.
    static const Arrow kArrows[2] = {
        {kLeftArrowId, "leftarrowoff.bmp", "leftarrow.bmp", "leftlight.bmp", 1, {95, 145}, {59, 31}},
        {kRightArrowId, "rightarrowoff.bmp", "rightarrow.bmp", "rightlight.bmp", -1, {513, 145}, {596, 31}},
    };
    for (int32_t i = 0; i < 2; ++i) {
        const Arrow& a = kArrows[i];
        auto* arrow = new BitmapButton(a.id, Path(a.off).c_str(), Path(a.lit).c_str(), Path(a.lit).c_str(),
                                       nullptr, OnArrow, a.direction, nullptr, 0, nullptr);
        // The left arrow's pictures are clear where their corner is; the right arrow's where they
        // hold colour 254.
        if (a.id == kRightArrowId)
            for (Picture* picture : {arrow->m_normal, arrow->m_rollover, arrow->m_pressed})
                if (picture) picture->m_keyIndex = kRightArrowKey;
        arrow->SetTransparency(kPictureKeyed);
        arrow->MoveTo(a.at.x, a.at.y, kLowDepth);
        arrow->Show();
        arrow->Activate();
        gScreen.arrows[i] = arrow;
        // The lamp is placed but not shown here; OnArrow shows it and DimArrowLights hides it
        // again.
        auto* light = new Picture(Path(a.light).c_str());
        light->MoveTo(a.lightAt.x, a.lightAt.y, kLowDepth);
        gScreen.lights[i] = light;
    }
}

void PlaceItemList() {
    TextListBox* list = Shared().itemList;
    if (!list) return;
    // Read before SetHeight overwrites it, because PutItemListBack needs the list's own height.
    gScreen.listHeight = list->m_rect.bottom - list->m_rect.top;
    list->SetWidth(kListWidth);
    list->SetHeight(kListHeight);
    list->m_scrollSound = kSoundListScroll;
    list->MoveTo(kListX, kListY, kLowDepth);
    list->Show();
    // The list takes the clicks on its items itself: an item paged out of sight answers none.
    list->m_clickSelect = 1;
    list->Activate();
}

// Undoes the borrowing: the list is emptied, made inactive and hidden, and stops taking clicks for
// its items, so the next user of the shared control finds none of this screen's items in it.
void PutItemListBack() {
    TextListBox* list = Shared().itemList;
    if (!list) return;
    list->Clear();
    list->Deactivate();
    list->m_clickSelect = 0;
    list->Hide();
    // A height of 0 means that none was saved, and the list then keeps the one it has.
    if (gScreen.listHeight > 0) list->SetHeight(gScreen.listHeight);
}

// Deleting null does nothing, so elements that were not made need no test. Nulling the pointer
// keeps the tests elsewhere in this code true while the screen is being taken down.
template <class T> void Delete(T*& element) {
    delete element;
    element = nullptr;
}

} // namespace

// The order matters: the elements and the item list have to exist before the first tab is pressed,
// because that press already selects an item and refreshes the whole screen. Input by keyboard and
// the lamp tick are hooked up last.
void EnterTechnologyScreen() {
    FreeSharedUiBitmaps();
    LoadSharedUiBitmaps();
    gScreen.background = new Picture(Path("technology.bmp").c_str());
    gScreen.background->MoveTo(0, 0, 0);
    gScreen.background->Show();
    // The result can be null, and the screen then works without a model; each later use tests for
    // it.
    gScreen.modelView = CreateModelView(kModelViewWidth, kModelViewHeight);
    if (gScreen.modelView) {
        gScreen.modelView->MoveTo(kModelViewX, kModelViewY, kModelViewDepth);
        gScreen.modelView->Show();
    }
    gScreen.campaign = StemButton("campaign", GoToCampaignMap, 38, 454, kSoundRollover, kSoundClick);
    // The screen has either the file buttons or the options button; the other stays empty, which
    // the clean-up allows for.
    if (CampaignScreensHaveFileButtons())
        gScreen.files = MakeCampaignFileButtons(kFolder, kTechnologyFileLoadX);
    else
        gScreen.options = StemButton("options", OpenOptions, 460, 454, kSoundRollover, kSoundClick);
    // Reset before the toggle is made, so the flags agree with a switch that starts in the up
    // position.
    gTechShowsNext = 0;
    gShownOutline = 0;
    gScreen.toggle = new ToggleButton(kNoId, Path("switchleft.bmp").c_str(), Path("switchleft.bmp").c_str(),
                                      Path("switchright.bmp").c_str(), OnToggle, 0, nullptr, 0, nullptr);
    gScreen.toggle->SetSounds(kNoControlSound, kSoundSwitch);
    gScreen.toggle->MoveTo(162, 198, kButtonDepth);
    gScreen.toggle->Show();
    gScreen.toggle->Activate();
    // The price window and its label are only placed here. RefreshTechScreen decides whether they
    // are seen.
    gScreen.costWindow = new Picture(Path("costwindow.bmp").c_str());
    gScreen.costWindow->SetTransparency(kPictureKeyed);
    gScreen.costWindow->MoveTo(kCostWindowX, kCostWindowY, kCostWindowDepth);
    gScreen.cost = Label(kDimRed, kDimGreen, kDimBlue, kSmallFont, {kCostLabelWidth, kCostLabelHeight});
    // The label lands at 468, 407, one depth step from its window so that the two are not at the
    // same depth.
    gScreen.cost->MoveTo(kCostWindowX + kCostLabelDx, kCostWindowY + kCostLabelDy, kCostWindowDepth + 1);
    gScreen.buy = StemButton("buy", BuyTechnology, 563, 258, kNoControlSound, kNoControlSound);
    gScreen.credits = Label(kDimRed, kDimGreen, kDimBlue, kSmallFont, {kCreditsWidth, kCreditsHeight});
    // Centred on x 331: with a width of 84 the label starts at 289.
    gScreen.credits->MoveTo(kCreditsCentreX - kCreditsWidth / 2, kCreditsY, kCreditsDepth);
    gScreen.credits->Show();
    // UpdateCreditsLabel takes no argument and finds the label through this global, so it has to
    // be set first.
    gCreditsLabel = gScreen.credits;
    UpdateCreditsLabel();
    // Where the title must stop at the level, its box is 445 - 62 = 383 wide instead of 464, and
    // longer names wrap. ShowTechInfo makes room for the extra line.
    const Place titleBox =
        TechTitleStopsAtTheLevel() ? Place{kLevelAt.x - kTitleAt.x, kTitleBox.y} : kTitleBox;
    gScreen.title = Label(kTitleRed, kTitleGreen, kTitleBlue, kLargeFont, titleBox);
    gScreen.level = Label(kTitleRed, kTitleGreen, kTitleBlue, kLargeFont, kLevelBox);
    gScreen.description = Label(kTextRed, kTextGreen, kTextBlue, kSmallFont, kDescriptionBox);
    // Placed before they are shown: the window orders its elements by depth only as they join it,
    // and shown at depth 0 they would go under the background.
    MoveLabel(gScreen.title, kTitleAt);
    MoveLabel(gScreen.level, kLevelAt);
    MoveLabel(gScreen.description, kDescriptionAt);
    for (TextLabel* label : {gScreen.title, gScreen.level, gScreen.description}) label->Show();
    PlaceItemList();
    MakeTabs();
    MakeArrows();
    gShownModel[0] = '\0';
    // The Wraith tab, pressed once: the list fills with its items and presses the first.
    gSelectedTechItem = nullptr;
    if (RadioButton* wraith = gScreen.tabs[kTabWraith]) {
        // One pixel inside the corner, so that the press and the release both fall on the tab and
        // count as a full click.
        const int32_t x = wraith->m_rect.left + 1, y = wraith->m_rect.top + 1;
        wraith->OnLButtonDown(x, y, 0, 0);
        wraith->OnLButtonUp(x, y, 0, 0);
    }
    if (gDispatcher) {
        gDispatcher->SetKeyboardFunction(CampaignCodeKey, 0);
        gDispatcher->AddTickFunction(DimArrowLights, 0);
    }
}

void LeaveTechnologyScreen(int32_t nextState) {
    // The overlay first: it puts the screen's own dispatcher back.
    CampaignOptions(4);
    if (gDispatcher) {
        gDispatcher->ClearKeyboardFunction(0);
        gDispatcher->RemoveTickFunction(DimArrowLights);
    }
    PutItemListBack();
    // The global may name another screen's label by now, so it is cleared only if it is ours, and
    // before that label is deleted.
    if (gCreditsLabel == gScreen.credits) gCreditsLabel = nullptr;
    for (Picture*& light : gScreen.lights) Delete(light);
    for (BitmapButton*& arrow : gScreen.arrows) Delete(arrow);
    for (RadioButton*& tab : gScreen.tabs) Delete(tab);
    Delete(gScreen.description);
    Delete(gScreen.level);
    Delete(gScreen.title);
    Delete(gScreen.credits);
    Delete(gScreen.buy);
    Delete(gScreen.cost);
    Delete(gScreen.costWindow);
    Delete(gScreen.toggle);
    Delete(gScreen.options);
    // Called whether or not file buttons were made; in the other case the structure is still in
    // its initial state.
    DeleteCampaignFileButtons(&gScreen.files);
    Delete(gScreen.campaign);
    Delete(gScreen.modelView);
    Delete(gScreen.background);
    // Also sets the saved list height back to 0, so a later visit starts from nothing.
    gScreen = Screen{};
    gShownModel[0] = '\0';
    // Anywhere but back to the map, the campaign goes as the map's own leave lets it go.
    if (nextState != kShellCampaignMap) LeaveCampaignMap(nextState);
}

// Brings the whole screen in line with the selected item, the tab and the switch. Call it after
// changing any of them.
void RefreshTechScreen() {
    // A price is shown only where something can be bought: for the next level, or in the buys tab.
    // BuyTechnology refuses under the opposite condition, and the two must stay in step.
    const bool priced = gTechShowsNext || gCustomizeTab == kTabBuys;
    for (Picture* part : {static_cast<Picture*>(gScreen.costWindow), static_cast<Picture*>(gScreen.cost)})
        if (part) priced ? part->Show() : part->Hide();
    MarkChanged();
    ShowTechInfo();
    // Done even while the price window is hidden, so gTechCost follows the selection.
    ShowTechCost();
    ShowModelOfShownLevel();
}

// The cases are tested in a fixed order: no item, an item without records, a level below 0, a
// level above the maximum, and then a real level. Only the last may index the records, so the
// tests before it are what keeps LevelTexts within range.
void ShowTechInfo() {
    // Some cases below move labels elsewhere, so each refresh starts by putting all three back in
    // their usual places.
    MoveLabel(gScreen.title, kTitleAt);
    MoveLabel(gScreen.level, kLevelAt);
    MoveLabel(gScreen.description, kDescriptionAt);
    char title[256] = "", description[1024] = " ";
    bool titled = false;
    const TechModelButton* item = gSelectedTechItem;
    int32_t weapon = 0;
    const void* records = item ? LevelRecords(item, &weapon) : nullptr;
    const int32_t level = item ? ShownLevel(item) : 0;
    if (!item) {
        std::snprintf(description, sizeof description, "No tech selected");
    } else if (!records) {
        // Without level records the item's counter is a number of pieces bought, shown as it is: a
        // counter of 2 gives a title that starts with 2 and the item's label.
        std::snprintf(title, sizeof title, "%d %s\nPURCHASED FOR THE NEXT MISSION",
                      item->m_level ? *item->m_level : 0, item->m_label ? item->m_label : "");
        titled = true;
        MoveLabel(gScreen.title, kCountTitleAt);
        SetText(gScreen.level, "");
    } else if (level < 0) {
        std::snprintf(title, sizeof title, "TECHNOLOGY NOT OWNED");
        titled = true;
        MoveLabel(gScreen.title, kNoticeTitleAt);
        MoveLabel(gScreen.description, kNotOwnedTextAt);
        std::snprintf(description, sizeof description, " (BUY FIRST UPGRADE)");
        SetText(gScreen.level, "");
    } else if (level > Maximum(item)) {
        std::snprintf(title, sizeof title, "NO MORE UPGRADES");
        titled = true;
        MoveLabel(gScreen.title, kNoticeTitleAt);
        SetText(gScreen.level, "");
    } else {
        const char* name = nullptr;
        const char* text = nullptr;
        LevelTexts(records, weapon, level, &name, &text);
        if (name) {
            // The name is copied in capitals, at most 255 characters, leaving room for the closing
            // zero. The cast to unsigned char is needed because toupper is not defined for
            // negative character values.
            size_t i = 0;
            for (; name[i] && i + 1 < sizeof title; ++i)
                title[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            title[i] = '\0';
            titled = true;
        }
        char levelText[32];
        // Levels count from 0 inside and from 1 on the screen, so level 0 reads LEVEL: 1.
        std::snprintf(levelText, sizeof levelText, "LEVEL: %d", level + 1);
        SetText(gScreen.level, levelText);
        if (text) std::snprintf(description, sizeof description, " %s", text);
    }
    // Reached without a title when no item is selected or when the record has no name.
    if (!titled) {
        std::snprintf(title, sizeof title, "UNKNOWN TECHNOLOGY");
        MoveLabel(gScreen.title, kNoticeTitleAt);
    }
    // SetText returns the height used, so a title 15 high ends at 289 and leaves the description
    // at 298, while one 30 high ends at 304 and moves it there. Titles placed lower, at 334, are
    // left out by the test of the label's top.
    const int32_t titleBottom = kTitleAt.y + SetText(gScreen.title, title);
    // A title that wraps in the box that stops at the level pushes the description below it.
    if (TechTitleStopsAtTheLevel() && gScreen.title && gScreen.title->m_rect.top == kTitleAt.y &&
        titleBottom > kDescriptionAt.y)
        MoveLabel(gScreen.description, {kDescriptionAt.x, titleBottom});
    SetText(gScreen.description, description);
}

// Works out the price of the shown level, keeps it in gTechCost for BuyTechnology and writes it
// into the cost label.
void ShowTechCost() {
    // Set first, so that the early return for an item not owned leaves 0 and not the price of the
    // item before.
    gTechCost = 0;
    const TechModelButton* item = gSelectedTechItem;
    if (item) {
        int32_t weapon = 0;
        const void* records = LevelRecords(item, &weapon);
        const int32_t level = ShownLevel(item);
        if (!records) {
            // Items without level records have one price, whatever their count.
            gTechCost = item->m_fixedCost;
        } else if (level < 0) {
            SetText(gScreen.cost, "N/A");
            return;
        } else if (level > Maximum(item)) {
            gTechCost = 0;
        } else {
            // The price comes from a reader installed elsewhere; with none installed the level
            // costs 0.
            gTechCost = gLevelCostReader ? gLevelCostReader(records, weapon, level) : 0;
        }
        // Applied to fixed and level prices alike, before the text is made, so the label and the
        // charge agree.
        gTechCost *= item->m_costMultiplier;
    }
    char text[32];
    // Thousands are set off by a comma, and the rest is padded to three digits: 999 stays 999, and
    // 12050 becomes 12,050 rather than 12,50.
    if (gTechCost < kPriceFactorThousand)
        std::snprintf(text, sizeof text, "%d", gTechCost);
    else
        std::snprintf(text, sizeof text, "%d,%03d", gTechCost / kPriceFactorThousand,
                      gTechCost % kPriceFactorThousand);
    SetText(gScreen.cost, text);
}

// Buys one step of the selected item at the price on show. Every refusal returns before the level
// or the credits are touched, so a purchase happens whole or not at all.
int32_t BuyTechnology(BitmapButton*, int32_t, int32_t) {
    if (!gTechShowsNext && gCustomizeTab != kTabBuys) {
        PlaySound(kSoundShellCancel);
        return 1;
    }
    TechModelButton* item = gSelectedTechItem;
    // Nothing selected, no counter to raise, or already at the maximum: the press is ignored
    // without a sound. A level of -1 passes, and the purchase makes it 0.
    if (!item || !item->m_level || *item->m_level >= Maximum(item)) return 1;
    // Spending everything is allowed: 500 credits buy an item for 500, but not one for 501.
    if (gCampaignCredits - gTechCost < 0) {
        PlaySound(kSoundShellCancel);
        return 1;
    }
    PlaySound(kSoundClick);
    // The counter is raised through the item's pointer, so whatever it points to holds the new
    // level at once.
    ++*item->m_level;
    // This must come before the switch is pressed: that press refreshes the screen and puts a new
    // price into gTechCost.
    gCampaignCredits -= gTechCost;
    // The switch flips back (or over, in the buys tab), which shows the level now owned.
    if (ToggleButton* toggle = gScreen.toggle) {
        // A full click on the toggle runs OnToggle, and with it the refresh. With level 1 owned
        // and level 2 on show, the counter is now 2 and the switch goes up, so level 2 stays in
        // view as the owned one.
        const int32_t x = toggle->m_rect.left + 1, y = toggle->m_rect.top + 1;
        toggle->OnLButtonDown(x, y, 0, 0);
        toggle->OnLButtonUp(x, y, 0, 0);
    }
    UpdateCreditsLabel();
    return 1;
}

// Gives out the screen's own pointers without passing on ownership. They are null while the screen
// is not up, and must not be kept past LeaveTechnologyScreen, which deletes the elements.
TechScreenParts TechScreenView() {
    const bool costShown = gScreen.cost && gScreen.cost->m_shown;
    const bool lit = (gScreen.lights[0] && gScreen.lights[0]->m_shown) ||
                     (gScreen.lights[1] && gScreen.lights[1]->m_shown);
    return TechScreenParts{gScreen.toggle, gScreen.buy, gScreen.title, gScreen.level,     gScreen.description,
                           gScreen.cost,   costShown,   lit,           gScreen.arrows[0], gScreen.arrows[1]};
}

// The name of the model file on show, or null for none. It points into a buffer that the next
// refresh overwrites, so a caller that needs it longer must copy it.
const char* TechShownModel() {
    return gShownModel[0] ? gShownModel : nullptr;
}

void InstallTechnologyScreenLink() {
    // Starts from the link already installed, so that only the two members set here change and the
    // others keep their values.
    TechScreenLink link = TechScreen();
    link.credits = &gCampaignCredits;
    link.selectItem = SelectItem;
    InstallTechScreenLink(link);
}
