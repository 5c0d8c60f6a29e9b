/*
 * Builds, draws and closes the load and save dialogs, and carries the picked or typed name to the
 * campaign's load and save calls. Each dialog is one Dialog record, filled at step 0 through
 * BuildCommon and BuildList and emptied by Destroy at step 4; a set background marks it as built.
 * Clicking a row puts its name in gSelectedName or in the save field, and the first button, or
 * Enter in the field, then acts on it. While gCampaignFileScreen is set, a dialog swaps
 * gDispatcher for its own when built and puts the old one back when it closes.
 */
#include "frontend/PauseFileScreens.h"

#include <cstdio>
#include <cstring>

#include "audio/SoundList.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EditField.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/TextCopy.h"
#include "frontend/CampaignFiles.h"
#include "frontend/ListedFiles.h"
#include "frontend/PauseScreens.h"
#include "frontend/Shell.h"
#include "mission/LevelSettings.h"
#include "mission/MissionStart.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptFile.h"

namespace {

constexpr int32_t kButtonId = 5000;
constexpr int32_t kListFlags = 15;
constexpr int32_t kCampaignDepth = 1000;
constexpr int32_t kItemHeight = 12, kItemInsetX = 1, kItemInsetY = 0;
constexpr int32_t kCampaignItemStyle = 7, kPauseItemStyle = 4;
constexpr int32_t kEnterKey = 13, kTabKey = 9;
constexpr char kRefusedNameKeys[] = ".\\/*?\"<>|:";

// One layout of a dialog: the positions relative to the background's left and top.
struct Layout {
    int32_t centreX, centreY;
    // itemWidthCut comes off the list's width to give the rows' width: 169 - 10 = 159 in the large
    // layout.
    int32_t itemFont, itemWidthCut;
    int32_t listX, listY, listWidth, listHeight;
    int32_t firstX, firstY, cancelX, cancelY;
    int32_t fieldX, fieldY, fieldWidth, fieldFont;
};
// 640 x 480 and 320 x 200: load, then save.
constexpr Layout kLoadLayouts[2] = {
    {320, 240, 1, 10, 38, 34, 169, 52, 36, 96, 36, 128, 0, 0, 0, 0},
    {160, 100, 0, 7, 22, 19, 104, 32, 22, 57, 22, 76, 0, 0, 0, 0},
};
constexpr Layout kSaveLayouts[2] = {
    {320, 240, 1, 10, 38, 35, 169, 50, 34, 128, 124, 128, 36, 96, 172, 1},
    {160, 100, 0, 7, 22, 19, 104, 32, 22, 76, 77, 76, 22, 57, 104, 0},
};

// The field's key table is too short for every refused character: the rest are caught here,
// before the field sees them.
class SaveNameField : public EditField {
public:
    using EditField::EditField;
    // Takes the keyboard focus with the filter in front of the field's own key handling.
    void Focus() {
        // The registration has to follow TakeFocus, so that FilteredKey is the last handler set.
        TakeFocus();
        if (gDispatcher)
            gDispatcher->SetKeyboardFocus(this, static_cast<KeyMethod>(&SaveNameField::FilteredKey), -1);
    }
    int32_t FilteredKey(int32_t code, int32_t flags, int32_t param) {
        // A refused key ends here without reaching OnKey, so it adds nothing to the text.
        if (IsRefusedSaveNameKey(code)) return 1;
        return OnKey(code, flags, param);
    }
};

// The same object as gSave.name, kept under its own type so that Focus can be called on it.
SaveNameField* gSaveField = nullptr;
int32_t gScriptTestLoading = 0;

struct Dialog {
    Picture* background = nullptr;
    ListBox* list = nullptr;
    BitmapButton* first = nullptr; // load or save
    BitmapButton* cancel = nullptr;
    EditField* name = nullptr;
    // The dispatcher that was current before a campaign dialog opened; null for a dialog of the
    // pause menu.
    EventDispatcher* kept = nullptr;
    // Noted at build time, so Destroy can tell whether this dialog swapped the dispatcher.
    bool campaign = false;
    ScreenBox screen{0, 0, 639, 479};
};
Dialog gLoad, gSave;
// Shared by both dialogs: building either one clears it.
char gSelectedName[kLevelNameSlotBytes] = "";
ListedFiles gListed;

const Layout& LayoutOf(const Layout (&layouts)[2]) {
    return layouts[gHighResolution ? 0 : 1];
}

// The campaign's own pictures on the campaign map, else the pause menu's of the resolution.
void Folder(char* out, size_t size, const char* kind) {
    if (gCampaignFileScreen && GetShellState() == kShellCampaignMap)
        std::snprintf(out, size, "media\\dibs\\campaign\\%s\\", kind);
    else
        std::snprintf(out, size, "media\\dibs\\pause\\%s\\%s\\", kind, gHighResolution ? "bmp640" : "bmp320");
}

// The folder must end in a separator, as Folder leaves it. The stem "cancel" gives canceloff.bmp,
// cancelroll.bmp and cancelon.bmp. The caller owns the button and still has to place it.
BitmapButton* DialogButton(const char* folder, const char* stem, int32_t sound, ButtonCallback action) {
    char off[160], roll[160], on[160];
    std::snprintf(off, sizeof off, "%s%soff.bmp", folder, stem);
    std::snprintf(roll, sizeof roll, "%s%sroll.bmp", folder, stem);
    std::snprintf(on, sizeof on, "%s%son.bmp", folder, stem);
    auto* button = new BitmapButton(kButtonId, off, roll, on, nullptr, action, 0, nullptr, 0, nullptr);
    button->SetSounds(kNoControlSound, sound);
    return button;
}

// The common start of a build: the file list, the dispatcher, the centred background. Gives the
// background's left and top and the depth base.
int32_t BuildCommon(Dialog& d, const char* kind, const Layout& layout, int32_t* left, int32_t* top) {
    // Without this, the load button could act on a name clicked in an earlier opening.
    gSelectedName[0] = 0;
    // Test mode changes the load dialog alone; the save dialog goes on listing saves.
    if (gScriptTestLoading && std::strcmp(kind, "load") == 0)
        ListFilesKeepingSpelling("grids\\*.kts", ".kts", nullptr, 0, &gListed);
    else
        ListFilesKeepingSpelling("saves\\*.sav", ".sav", nullptr, 0, &gListed);
    d.campaign = gCampaignFileScreen != 0;
    int32_t depth = 0;
    if (d.campaign) {
        d.kept = gDispatcher;
        // Swapped in before anything is activated, so that SaveNameField::Focus, for one,
        // registers with the dialog's dispatcher and not with the kept one.
        gDispatcher = new EventDispatcher;
        // The other depths are counted from this base: in the campaign the list and buttons lie at
        // 1001 and the name field at 1010.
        depth = kCampaignDepth;
    }
    char folder[128], path[160];
    Folder(folder, sizeof folder, kind);
    std::snprintf(path, sizeof path, "%s%s.bmp", folder, kind);
    // The picture must be loaded before it can be centred, since its size gives the corner: one
    // 200 wide would start at 320 - 100 = 220 in the large layout.
    d.background = new Picture(path);
    *left = layout.centreX - d.background->GetWidth() / 2;
    *top = layout.centreY - d.background->GetHeight() / 2;
    d.background->MoveTo(*left, *top, depth);
    d.screen = gHighResolution ? ScreenBox{0, 0, 639, 479} : ScreenBox{0, 0, 319, 199};
    return depth;
}

// Has to follow BuildCommon, which fills gListed and sets d.campaign.
void BuildList(Dialog& d, const char* kind, const Layout& layout, int32_t left, int32_t top, int32_t depth,
               ButtonCallback click) {
    char folder[128], handle[160];
    Folder(folder, sizeof folder, kind);
    std::snprintf(handle, sizeof handle, "%sslider.bmp", folder);
    d.list = new ListBox(kNoId, kListFlags, nullptr, handle);
    d.list->SetWidth(layout.listWidth);
    d.list->SetHeight(layout.listHeight);
    d.list->MoveTo(left + layout.listX, top + layout.listY, depth + 1);
    const int32_t style =
        d.campaign && GetShellState() == kShellCampaignMap ? kCampaignItemStyle : kPauseItemStyle;
    // With no files found the list simply stays empty. Destroy deletes the list and not the rows,
    // so they are the list's to release.
    for (int32_t i = 0; i < gListed.count; ++i)
        d.list->AddItem(new FileListItem(gListed.entries[i], layout.itemFont, style,
                                         layout.listWidth - layout.itemWidthCut, kItemHeight, kItemInsetX,
                                         kItemInsetY, click));
}

// Handles a dialog in any state: the load dialog has no name field, and one that is not built has
// no controls at all, so nulls are passed over.
void Activate(Dialog& d, bool on) {
    Control* controls[] = {d.first, d.cancel, d.list, d.name};
    for (Control* c : controls) {
        if (!c) continue;
        if (on)
            c->Activate();
        else
            c->Deactivate();
    }
    if (!on || !d.campaign) return;
    // The campaign screens are drawn by the window's own redraw: the dialog joins it.
    ScreenElement* shown[] = {d.background, d.first, d.cancel, d.list, d.name};
    for (ScreenElement* e : shown)
        if (e) e->Show();
    gFullRedraw = 1;
}

// Paints in array order, so the background has to come first and the controls go over it.
void Draw(const Dialog& d) {
    const ScreenElement* elements[] = {d.background, d.list, d.name, d.first, d.cancel};
    for (const ScreenElement* e : elements) {
        if (!e) continue;
        const ScreenBox& r = e->m_rect;
        // The clip is the overlap of element and screen: columns 300 to 340 on a screen of 0 to
        // 319 become 300 to 319.
        const ScreenBox clip{std::max(r.left, d.screen.left), std::max(r.top, d.screen.top),
                             std::min(r.right, d.screen.right), std::min(r.bottom, d.screen.bottom)};
        // An element off the screen gives a reversed overlap; one whose edges coincide is skipped
        // as well.
        if (clip.left >= clip.right || clip.top >= clip.bottom) continue;
        const_cast<ScreenElement*>(e)->Draw(nullptr, 0, 0, &clip);
    }
}

// Also called on a dialog that is not built: deleting null does nothing, and the default campaign
// flag returns before the dispatcher is touched.
void Destroy(Dialog& d) {
    delete d.first;
    delete d.cancel;
    // Cleared ahead of the delete, so step 1 cannot focus a freed field.
    if (d.name == gSaveField) gSaveField = nullptr;
    delete d.name;
    delete d.list;
    delete d.background;
    // Both values are read out before the reset below wipes them.
    EventDispatcher* kept = d.kept;
    const bool campaign = d.campaign;
    d = Dialog{};
    if (!campaign || !gCampaignFileScreen) return;
    // The dialog's dispatcher may be routing the click that closes it: it goes once the kept one
    // is back, and only once (the flag guards it).
    EventDispatcher* own = gDispatcher;
    gDispatcher = kept;
    if (own != kept) delete own;
    gFullRedraw = 1;
    gCampaignFileScreen = 0;
}

// The script testers' reload: the engine starts again on the chosen script, the grid file's paths
// and gates kept. A name too long for the level's script setting reloads nothing.
void ReloadScript(const char* name) {
    char file[kLevelNameBytes];
    // snprintf returns the length it wanted to write, so a result equal to the buffer's size
    // already means a cut name.
    if (std::snprintf(file, sizeof file, "%s.kts", name) >= static_cast<int>(sizeof file)) return;
    gKeepMovementPaths = 1;
    // The name changes between shutdown and init, so the old engine is gone before gLevel names
    // the new script and the parse runs with the new name in place.
    ScriptEngineShutdown();
    CopyTextInto(gLevel.scriptFile, file);
    ScriptEngineInit();
    ParseScriptFile();
    ScriptEngineCollectRules();
    // Lowered last, so that the flag covers shutdown, init, parse and rule collection alike.
    gKeepMovementPaths = 0;
}

int32_t LoadItemClicked(BitmapButton* item, int32_t, int32_t) {
    const char* name = ListedFileName(item);
    // A row without a name empties the selection, and the load button then does nothing.
    CopyTextInto(gSelectedName, name ? name : "");
    if (gScriptTestLoading && gSelectedName[0]) ReloadScript(gSelectedName);
    return 1;
}

int32_t LoadPressed(BitmapButton*, int32_t, int32_t) {
    // The script was reloaded by the click: the button only closes the list.
    if (gScriptTestLoading) {
        ShowPauseLoadScreen(4);
        gPauseScreen = 0;
        return 1;
    }
    return PauseLoadSelected();
}

int32_t CancelLoad(BitmapButton*, int32_t, int32_t) {
    // Destroying the dialog leaves gPauseScreen as it was, so the number is cleared here;
    // otherwise a refresh would go on choosing this dialog to draw.
    ShowPauseLoadScreen(4);
    gPauseScreen = 0;
    return 1;
}

int32_t SaveItemClicked(BitmapButton* item, int32_t, int32_t) {
    const char* name = ListedFileName(item);
    // The name goes into the field because PauseSaveNamed reads nothing else; the list's own
    // selection is not consulted.
    if (gSave.name) gSave.name->SetText(name ? name : "");
    return 1;
}

// An edited name need not match the row that was clicked, so the list gives up its current and
// selected rows.
int32_t NameEdited(EditField*, int32_t, int32_t) {
    if (gSave.list) {
        gSave.list->SetCurrent(nullptr);
        gSave.list->Select(nullptr);
    }
    return 1;
}

int32_t NameKey(EditField*, int32_t, int32_t code) {
    // The handler is registered for Enter; the test keeps another code from saving.
    if (code == kEnterKey) PauseSaveNamed();
    return 1;
}

int32_t SavePressed(BitmapButton*, int32_t, int32_t) {
    return PauseSaveNamed();
}

int32_t CancelSave(BitmapButton*, int32_t, int32_t) {
    ShowPauseSaveScreen(4);
    gPauseScreen = 0;
    return 1;
}

} // namespace

void SetScriptTestLoading(int32_t on) {
    gScriptTestLoading = on;
}

bool IsRefusedSaveNameKey(int32_t code) {
    // Zero is excluded before strchr, which would find the string's own terminator and report a
    // match. Codes from 0x80 up are let through. So 47, the slash, is refused and 65, the letter
    // A, is accepted.
    return code == kTabKey || (code > 0 && code < 0x80 && std::strchr(kRefusedNameKeys, code));
}

void ShowPauseLoadScreen(int32_t step) {
    const Layout& layout = LayoutOf(kLoadLayouts);
    switch (step) {
    case 0: {
        // Building twice would lose the first set of widgets and, in the campaign, overwrite the
        // kept dispatcher.
        if (gLoad.background) return;
        int32_t left = 0, top = 0;
        const int32_t depth = BuildCommon(gLoad, "load", layout, &left, &top);
        BuildList(gLoad, "load", layout, left, top, depth, LoadItemClicked);
        char folder[128];
        Folder(folder, sizeof folder, "load");
        gLoad.first = DialogButton(folder, "load", kSoundAccept, LoadPressed);
        gLoad.first->MoveTo(left + layout.firstX, top + layout.firstY, depth + 1);
        gLoad.cancel = DialogButton(folder, "cancel", kSoundRefuse, CancelLoad);
        gLoad.cancel->MoveTo(left + layout.cancelX, top + layout.cancelY, depth + 1);
        gPauseScreen = kPauseLoadScreen;
        break;
    }
    case 1:
        Activate(gLoad, true);
        break;
    case 2:
        Activate(gLoad, false);
        break;
    case 3:
        Draw(gLoad);
        break;
    case 4:
        Destroy(gLoad);
        break;
    default:
        break;
    }
}

void ShowPauseSaveScreen(int32_t step) {
    const Layout& layout = LayoutOf(kSaveLayouts);
    switch (step) {
    case 0: {
        if (gSave.background) return;
        int32_t left = 0, top = 0;
        const int32_t depth = BuildCommon(gSave, "save", layout, &left, &top);
        char initial[kMissionNameBytes];
        // From the campaign at high resolution the field starts as "save". Otherwise it takes the
        // level's file name up to its ending, so "abc.lfl" gives "abc".
        if (gCampaignFileScreen && gHighResolution) {
            CopyTextInto(initial, "save");
        } else {
            CopyTextInto(initial, gLevelFileName);
            if (char* ending = std::strstr(initial, ".lfl")) *ending = 0;
        }
        // Cuts the proposed name to the 10 characters the field is limited to below.
        initial[kSaveNameLength] = 0;
        auto* field = new SaveNameField(kNoId, left + layout.fieldX, top + layout.fieldY, layout.fieldWidth,
                                        kItemHeight, layout.fieldFont, initial);
        field->MoveTo(left + layout.fieldX, top + layout.fieldY, depth + 10);
        field->SetMaxLength(kSaveNameLength);
        field->m_changed = NameEdited;
        field->AddKeyAction(static_cast<int8_t>(kEnterKey), NameKey);
        gSave.name = field;
        gSaveField = field;
        BuildList(gSave, "save", layout, left, top, depth, SaveItemClicked);
        char folder[128];
        Folder(folder, sizeof folder, "save");
        gSave.first = DialogButton(folder, "save", kSoundAccept, SavePressed);
        gSave.first->MoveTo(left + layout.firstX, top + layout.firstY, depth + 1);
        gSave.cancel = DialogButton(folder, "cancel", kSoundRefuse, CancelSave);
        gSave.cancel->MoveTo(left + layout.cancelX, top + layout.cancelY, depth + 1);
        gPauseScreen = kPauseSaveScreen;
        break;
    }
    case 1:
        Activate(gSave, true);
        // The field takes the keyboard at once, so a name can be typed without clicking it first.
        if (gSaveField) gSaveField->Focus();
        break;
    case 2:
        Activate(gSave, false);
        break;
    case 3:
        Draw(gSave);
        break;
    case 4:
        Destroy(gSave);
        break;
    default:
        break;
    }
}

int32_t PauseLoadSelected() {
    // With no dialog or no row picked, the press is ignored and the dialog stays open.
    if (!gLoad.background || !gSelectedName[0]) return 1;
    // A local copy, because gSelectedName is shared and building a dialog during the call would
    // clear it.
    char name[kLevelNameSlotBytes];
    CopyTextInto(name, gSelectedName);
    // A save that cannot be copied keeps the screen (and sounds so); one that can closes it.
    LoadCampaignGame(name);
    return 1;
}

// The text is copied out of the field first, since a save that is written closes the dialog and
// deletes the field with it. An empty name is ignored.
int32_t PauseSaveNamed() {
    if (!gSave.name) return 1;
    char name[kEditTextSize];
    gSave.name->GetText(name);
    if (!name[0]) return 1;
    // A save that fails keeps the screen and the name; one that is written closes it.
    SaveCampaignGame(name);
    return 1;
}

// The dialog keeps ownership: a pointer held past step 4 is left dangling. The same goes for the
// two getters below.
ListBox* PauseLoadList() {
    return gLoad.list;
}

ListBox* PauseSaveList() {
    return gSave.list;
}

EditField* PauseSaveNameField() {
    return gSave.name;
}

// Gives the live buffer, not a copy. It is empty until a row is clicked and keeps its text after
// the dialog closes, until the next build.
const char* PauseSelectedLoadName() {
    return gSelectedName;
}
