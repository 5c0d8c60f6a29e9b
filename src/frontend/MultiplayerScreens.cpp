#include "frontend/MultiplayerScreens.h"

#include <cstdio>
#include <cstring>

#include "audio/SoundList.h"
#include "frame/AnimatedPicture.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EditField.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/ListButton.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"
#include "frame/Settings.h"
#include "frame/TextLabel.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/LevelFileLists.h"
#include "net/NetSession.h"
#include "net/NetSetup.h"
#include "net/SessionLayer.h"
#include "net/SessionList.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
constexpr int32_t kControlDepth = 10;
constexpr int32_t kListDepth = 12;
constexpr int32_t kCustomizeListReceiver = 530;
constexpr int32_t kSlots = 4;
constexpr int32_t kNameFont = 2;
constexpr int32_t kLevelFont = 3;
// The punt dialog's buttons: their captions in the name font and style 5, each button the size of its
// caption.
constexpr int32_t kPuntCaptionStyle = 5;
constexpr int32_t kNaturalSize = -1;
constexpr int32_t kPuntBoxX = 250, kPuntBoxY = 190;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
// The host's level drop-down: its handle beside the face where the chosen level shows, and the list
// that drops from under the face over its box.
constexpr int32_t kLevelFaceX = 98, kLevelFaceY = 129;
constexpr int32_t kLevelHandleX = 208, kLevelHandleY = 129;
constexpr int32_t kLevelListWidth = 123, kLevelListHeight = 248;
const char kLevelHandle[] = "media\\dibs\\mp\\setup\\drophandleoff.bmp";
constexpr int32_t kInformationX = 250, kInformationY = 127;
constexpr char kLevelExtension[] = ".lfl";
const char kSetupPalette[] = "media\\palettes\\mpsetuppal.bmp";

struct Colour {
    int32_t red, green, blue;
};
constexpr Colour kSlotColours[kSlots] = {{0, 203, 14}, {240, 183, 1}, {153, 153, 153}, {109, 128, 42}};
constexpr Colour kLevelColour{0, 255, 0};

// The screen's controls; each is null while its screen is not built.
Picture* gBackground = nullptr;
EditField* gNameField = nullptr;
ListBox* gProviderList = nullptr;
ListBox* gSessionListBox = nullptr;
BitmapButton* gButtons[3] = {};

struct SlotRow {
    TextLabel* name = nullptr;
    BitmapButton* punt = nullptr;
    ToggleButton* ready = nullptr;
    EditField* line = nullptr;
};
struct SetupScreen {
    Picture* background = nullptr;
    TextLabel* levelLabel = nullptr;
    ListButton* levelDrop = nullptr;
    BitmapButton* launch = nullptr;
    BitmapButton* cancel = nullptr;
    BitmapButton* customize = nullptr;
    Picture* puntBox = nullptr;
    BitmapButton* puntButtons[3] = {};
    ScreenRegion* puntRegion = nullptr;
    SlotRow rows[kSlots];
};
SetupScreen gSetupScreen;
int32_t gPuntSide = -1;

template <class T> void Delete(T*& p) {
    delete p;
    p = nullptr;
}

void ShowGear() {
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
}

void HideGear() {
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
}

Picture* MakeBackground(const char* name) {
    auto* picture = new Picture();
    picture->SetImage(name);
    picture->MoveTo(0, 0, 0);
    picture->Show();
    return picture;
}

// A button of a stem's three pictures ("off", "roll", "on"), placed, shown and taking clicks.
BitmapButton* StemButton(int32_t id, const char* stem, int32_t x, int32_t y, ButtonCallback click,
                         int32_t param, int32_t rolloverSound, int32_t clickSound) {
    BitmapButton* button = MakeStemButton(id, stem, rolloverSound, clickSound);
    button->SetCallbacks(click, param, nullptr, 0, nullptr);
    button->MoveTo(x, y, kControlDepth);
    button->Show();
    button->Activate();
    return button;
}

int32_t GoToState(BitmapButton*, int32_t, int32_t state) {
    SendShellState(state);
    return 1;
}

// A typed name into the player's name, cut to fit.
void CopyPlayerName(const char* text) {
    const size_t n = strnlen(text, sizeof gPlayerName - 1);
    std::memcpy(gPlayerName, text, n);
    gPlayerName[n] = 0;
}

void KeepPlayerName(bool defaultIfEmpty) {
    if (gNameField) CopyPlayerName(gNameField->Text());
    if (defaultIfEmpty && !gPlayerName[0]) std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "PLAYER");
}

int32_t OnNameChanged(EditField* field, int32_t, int32_t) {
    CopyPlayerName(field->Text());
    return 1;
}

int32_t IgnoreKey(EditField*, int32_t, int32_t) {
    return 1;
}

int32_t FillProviders(ListBox* list, int32_t, int32_t) {
    FillServiceProviderList(list);
    return 1;
}

int32_t FillSessions(ListBox* list, int32_t, int32_t) {
    RefreshSessionList(list);
    return 1;
}

int32_t LocalSideIndex() {
    for (int32_t side = 0; side < kSlots; ++side)
        if (gLocalPlayer && gPlayerTable[side] == gLocalPlayer) return side;
    return -1;
}

HumanPlayer* Human(int32_t side) {
    return static_cast<HumanPlayer*>(gPlayerTable[side]);
}

// Set-up screen callbacks.
int32_t OnLaunch(BitmapButton*, int32_t, int32_t) {
    // A refused launch may say why on the host's message line: its row shows the line as the others
    // are sent it (a line left as it was keeps whatever is being typed there).
    const int32_t local = LocalSideIndex();
    char before[kMessageLineBytes] = "";
    if (local >= 0) std::memcpy(before, gMessageLines[local], sizeof before);
    if (LaunchSetup() || local < 0 || !gSetupScreen.rows[local].line) return 1;
    if (std::strncmp(before, gMessageLines[local], sizeof before) != 0)
        gSetupScreen.rows[local].line->SetText(gMessageLines[local]);
    return 1;
}

int32_t OnSetupCancel(BitmapButton*, int32_t, int32_t) {
    SendShellState(gIsHost ? kShellConnection : kShellAvailableGames);
    return 1;
}

int32_t OnReady(BitmapButton* button, int32_t, int32_t) {
    auto* toggle = static_cast<ToggleButton*>(button);
    SetLocalReady(toggle->m_down);
    return 1;
}

int32_t OnLineEntered(EditField* field, int32_t, int32_t) {
    SetLocalMessageLine(field->Text());
    return 1;
}

int32_t OnLineChanged(EditField*, int32_t, int32_t) {
    return 1;
}

// Shown, the dialog's region takes a click anywhere off its buttons (they are activated after it, so
// they answer first) and hides it again. A hidden element leaves its pixels on the screen until what
// lies under it is drawn again: the screen is repainted whole, or the closed box would stay in view.
void ShowPuntDialog(bool shown) {
    SetupScreen& s = gSetupScreen;
    if (!shown) gFullRedraw = 1;
    if (s.puntBox) shown ? s.puntBox->Show() : s.puntBox->Hide();
    if (s.puntRegion) shown ? s.puntRegion->Activate() : s.puntRegion->Deactivate();
    for (BitmapButton* b : s.puntButtons) {
        if (!b) continue;
        if (shown) {
            b->Show();
            b->Activate();
        } else {
            b->Hide();
            b->Deactivate();
        }
    }
}

int32_t OnPunt(BitmapButton*, int32_t, int32_t side) {
    gPuntSide = side;
    ShowPuntDialog(true);
    return 1;
}

int32_t OnPuntCommand(BitmapButton*, int32_t, int32_t command) {
    CommandSlot(gPuntSide, static_cast<SlotCommand>(command));
    ShowPuntDialog(false);
    RefreshSetupScreen(1);
    return 1;
}

int32_t OnPuntRegion(ScreenRegion*, int32_t, int32_t) {
    ShowPuntDialog(false);
    return 1;
}

int32_t PumpSetup(ScreenObject*, int32_t, int32_t) {
    SetupPump();
    return 1;
}

void BuildSlotRows() {
    const int32_t local = LocalSideIndex();
    for (int32_t i = 0; i < kSlots; ++i) {
        SlotRow& row = gSetupScreen.rows[i];
        const int32_t y = 263 + 29 * i;
        const Colour c = kSlotColours[i];
        row.name = new TextLabel("NOTSET", c.red, c.green, c.blue, kNameFont, 83, 15, 0, 0, 0);
        row.name->MoveTo(96, y, kControlDepth);
        row.name->Show();
        if (gIsHost && i != local) {
            row.punt = new BitmapButton(kNoId, "media\\dibs\\mp\\setup\\puntbutton.bmp", nullptr, nullptr,
                                        nullptr, OnPunt, i, nullptr, 0, nullptr);
            row.punt->SetTransparency(kPictureKeyed);
            row.punt->MoveTo(186, y + 1, kControlDepth);
            row.punt->Show();
            row.punt->Activate();
        }
        row.ready = new ToggleButton(kNoId, "media\\dibs\\mp\\setup\\readyoff.bmp",
                                     "media\\dibs\\mp\\setup\\readyroll.bmp",
                                     "media\\dibs\\mp\\setup\\readyon.bmp", OnReady, 0, nullptr, 0, nullptr);
        row.ready->SetSounds(kSoundRollover, kSoundClick);
        row.ready->MoveTo(199, y - 2, kControlDepth);
        row.ready->Show();
        if (i == local) row.ready->Activate();
        row.line = new EditField(kNoId, 265, y, 277, 15, kNameFont, "");
        row.line->MoveTo(265, y, kControlDepth);
        row.line->SetMaxLength(kTypedLineLength);
        row.line->EnableLengthLimit(1);
        row.line->m_red = c.red, row.line->m_green = c.green, row.line->m_blue = c.blue;
        row.line->Show();
        if (i == local) {
            row.line->AddKeyAction('\r', OnLineEntered);
            row.line->m_changed = OnLineChanged;
            row.line->Activate();
            row.line->TakeFocus();
        }
    }
}

template <class Element> void Reveal(Element* element, bool active) {
    if (!element) return;
    element->Show();
    active ? element->Activate() : element->Deactivate();
}

template <class Element> void Conceal(Element* element) {
    if (!element) return;
    element->Hide();
    element->Deactivate();
}

void BuildPuntDialog() {
    SetupScreen& s = gSetupScreen;
    s.puntBox = new Picture("media\\dibs\\mp\\setup\\puntbox.bmp");
    s.puntBox->SetTransparency(kPictureKeyed);
    // The box frames its three buttons.
    s.puntBox->MoveTo(kPuntBoxX, kPuntBoxY, kListDepth - 1);
    const char* captions[3] = {"PUNT", "CLOSE", "OPEN"};
    const SlotCommand commands[3] = {SlotCommand::Kick, SlotCommand::Close, SlotCommand::Open};
    for (int32_t i = 0; i < 3; ++i) {
        s.puntButtons[i] =
            new BitmapButton(kNoId, kNameFont, captions[i], kPuntCaptionStyle, kNaturalSize, kNaturalSize, 0,
                             0, OnPuntCommand, static_cast<int32_t>(commands[i]), nullptr, 0, nullptr);
        s.puntButtons[i]->SetSounds(kSoundRollover, kSoundClick);
        s.puntButtons[i]->MoveTo(260, 200 + 20 * i, kListDepth);
    }
    s.puntRegion = new ScreenRegion(kNoId, OnPuntRegion);
    s.puntRegion->SetRect(0, 0, kScreenWidth, kScreenHeight);
    ShowPuntDialog(false);
}

// A level item's click on the host's drop-down: the drop-down closes on the item, and the level, when
// it is another, becomes the session's (read afresh, sent to every machine, and remembered as the last
// level played) and the screen tells its description, funds and difficulty.
int32_t ChooseLevelItem(BitmapButton* item, int32_t, int32_t place) {
    if (gDispatcher) gDispatcher->Send(kSetupLevelDropDown, kListButtonClose, place);
    const char* caption = item ? GetButtonText(item) : nullptr;
    if (!caption || !*caption) return 0;
    // The level is named by its caption, upper-cased; its file is found whatever its letters' case.
    char name[kLevelNameSlotBytes + sizeof kLevelExtension];
    std::snprintf(name, sizeof name, "%s%s", caption, kLevelExtension);
    if (!ChooseSetupLevel(name)) return 0;
    if (gSettings) gSettings->SetLastLevel(caption);
    ShowFundsTexts();
    ShowRatingTexts();
    ShowLevelDescription();
    return 1;
}

// The host's level drop-down, filled with the levels for network play. Its list drops with the
// screen's first showing (the host has a level to choose); that is left to the caller, once the rest
// of the screen has its clicks and ticks.
ListButton* BuildLevelDropDown() {
    auto* drop = new ListButton(
        kSetupLevelDropDown, kLevelHandle, kLevelHandle, kLevelHandle, nullptr, kLevelFaceX, kLevelFaceY,
        kListDepth, "media\\dibs\\mp\\setup\\scrollhandle.bmp", "media\\dibs\\mp\\setup\\largemissionbox.bmp",
        kLevelListWidth, kLevelListHeight, nullptr);
    drop->MoveTo(kLevelHandleX, kLevelHandleY, kControlDepth);
    drop->Show();
    drop->Activate();
    FillLevelList(drop->m_list, 0, kShellNetworkSetUp, ChooseLevelItem);
    return drop;
}

} // namespace

void EnterConnectionScreen() {
    ReleaseDirectPlay();
    gNetworkGame = 1;
    gBackground = MakeBackground("media\\dibs\\mp\\playconn\\playconn.bmp");
    KeepPlayerName(true);
    gNameField = new EditField(550, 100, 174, 240, 13, kNameFont, gPlayerName);
    gNameField->MoveTo(100, 174, kControlDepth);
    gNameField->AddKeyAction('\r', IgnoreKey);
    gNameField->AddKeyAction('\t', IgnoreKey);
    gNameField->SetMaxLength(11);
    gNameField->m_changed = OnNameChanged;
    gNameField->Show();
    gNameField->Activate();
    gNameField->TakeFocus();
    gProviderList = new ListBox(551, 15, FillProviders, "media\\dibs\\mp\\playconn\\scrollhandle.bmp");
    gProviderList->SetWidth(440);
    gProviderList->SetHeight(68);
    gProviderList->MoveTo(101, 240, kControlDepth);
    gProviderList->Show();
    gProviderList->Activate();
    FillProviders(gProviderList, 0, 0);
    gButtons[0] = StemButton(552, "media\\dibs\\mp\\playconn\\create", 95, 331, OnCreateSession, 0,
                             kSoundRollover, kNoSound);
    gButtons[1] = StemButton(553, "media\\dibs\\mp\\playconn\\join", 95, 376, OnJoinButton, 0, kSoundRollover,
                             kNoSound);
    gButtons[2] = StemButton(554, "media\\dibs\\mp\\playconn\\cancel", 369, 376, GoToState, kShellMainMenu,
                             kSoundRollover, kSoundShellCancel);
    ShowGear();
}

void LeaveConnectionScreen(int32_t next) {
    HideGear();
    if (next == kShellMainMenu) gNetworkGame = 0;
    KeepPlayerName(true);
    Delete(gBackground);
    Delete(gNameField);
    Delete(gProviderList);
    for (BitmapButton*& b : gButtons) Delete(b);
}

void EnterAvailableGames() {
    gBackground = MakeBackground("media\\dibs\\mp\\available\\availgames.bmp");
    gSessionListBox = new ListBox(630, 11, FillSessions, nullptr);
    gSessionListBox->SetWidth(440);
    gSessionListBox->SetHeight(70);
    gSessionListBox->MoveTo(100, 208, kControlDepth);
    gSessionListBox->Show();
    gSessionListBox->Activate();
    gButtons[0] = StemButton(590, "media\\dibs\\mp\\available\\join", 95, 376, OnJoinSession, 0,
                             kSoundRollover, kNoSound);
    gButtons[1] = StemButton(591, "media\\dibs\\mp\\available\\cancel", 369, 376, GoToState, kShellConnection,
                             kSoundRollover, kSoundShellCancel);
    CreateSessionList();
    // The one provider answers a query at once: the list is asked for once on entering.
    RefreshSessionList(gSessionListBox);
    ShowGear();
}

void LeaveAvailableGames() {
    HideGear();
    DestroySessionList();
    Delete(gBackground);
    Delete(gSessionListBox);
    for (BitmapButton*& b : gButtons) Delete(b);
}

void EnterSetupScreen(int32_t previous) {
    SetupScreen& s = gSetupScreen;
    TextLabel* information = Shared().information;
    const bool returning = previous == kShellNetworkCustomize && s.background;
    if (returning) {
        // The customize panel has given the controls back already.
        if (s.customize) s.customize->SetState(kStateNormal);
        s.background->Show();
        s.background->Invalidate();
    } else {
        gCustomizeConfirmed = 0;
        s.background = MakeBackground("media\\dibs\\mp\\setup\\multisetup.bmp");
        // Launch makes no sound of its own: the launch sounds its start, or its refusal.
        s.launch =
            StemButton(240, "media\\dibs\\mp\\setup\\launch", 95, 386, OnLaunch, 0, kNoSound, kNoSound);
        if (!gIsHost) s.launch->Deactivate();
        s.cancel = StemButton(241, "media\\dibs\\mp\\setup\\cancel", 430, 386, OnSetupCancel, 0,
                              kSoundRollover, kSoundShellCancel);
        s.customize = StemButton(242, "media\\dibs\\mp\\setup\\customize", 263, 386, GoToState,
                                 kShellNetworkCustomize, kSoundRollover, kSoundClick);
        if (gIsHost) {
            s.levelDrop = BuildLevelDropDown();
            gCustomizeConfirmed = 1;
        } else {
            s.levelLabel = new TextLabel("", kLevelColour.red, kLevelColour.green, kLevelColour.blue,
                                         kLevelFont, 120, 18, 0, 0, 0);
            s.levelLabel->MoveTo(98, 129, kListDepth);
            s.levelLabel->Show();
        }
        if (information) information->MoveTo(kInformationX, kInformationY, kControlDepth);
        BuildPuntDialog();
        BuildSlotRows();
        LoadPalette(kSetupPalette);
    }
    ShowGear();
    if (information) information->Show();
    StartSetupTicks();
    RefreshSetupScreen(1);
    // The host's levels drop open as the screen first shows. The list takes the clicks from here until
    // a level is clicked or a click falls outside it; everything else of the screen was made ready for
    // it first.
    if (s.levelDrop && !returning) s.levelDrop->Open();
}

void LeaveSetupScreen(int32_t next) {
    StopSetupTicks();
    HideGear();
    if (TextLabel* information = Shared().information) information->Hide();
    if (next != kShellNetworkMission && next != kShellNetworkCustomize) {
        NetCloseSession();
        LoadPalette(kShellPalette);
    }
    if (next != kShellNetworkCustomize) ClosePlayerSetupScreen();
}

void StartSetupTicks() {
    SetSetupScreenRefresh(RefreshSetupScreen);
    if (!gDispatcher) return;
    gDispatcher->RemoveTickFunction(PumpSetup); // never pumped twice a frame
    gDispatcher->AddTickFunction(PumpSetup, 0);
}

void StopSetupTicks() {
    if (gDispatcher) gDispatcher->RemoveTickFunction(PumpSetup);
    SetSetupScreenRefresh(nullptr);
}

void SuspendSetupControls() {
    SetupScreen& s = gSetupScreen;
    if (s.levelDrop) s.levelDrop->Deactivate();
    for (BitmapButton* b : {s.launch, s.customize, s.cancel}) Conceal(b);
    for (SlotRow& row : s.rows) {
        if (row.name) row.name->Hide();
        Conceal(row.punt);
        Conceal(row.ready);
        Conceal(row.line);
    }
}

void RestoreSetupControls() {
    SetupScreen& s = gSetupScreen;
    Reveal(s.levelDrop, true);
    Reveal(s.customize, true);
    Reveal(s.cancel, true);
    Reveal(s.launch, gIsHost != 0);
    const int32_t local = LocalSideIndex();
    for (int32_t i = 0; i < kSlots; ++i) {
        SlotRow& row = s.rows[i];
        if (row.name) row.name->Show();
        Reveal(row.punt, true);
        Reveal(row.ready, i == local);
        Reveal(row.line, i == local);
        if (row.line && i == local) row.line->TakeFocus();
    }
}

Picture* SetupBackground() {
    return gSetupScreen.background;
}

const char* SetupLineText(int32_t slot) {
    if (slot < 0 || slot >= kSlots || !gSetupScreen.rows[slot].line) return nullptr;
    return gSetupScreen.rows[slot].line->Text();
}

void RefreshSetupScreen(int32_t whole) {
    SetupScreen& s = gSetupScreen;
    if (!gIsHost && s.levelLabel) {
        char level[kLevelNameSlotBytes];
        std::snprintf(level, sizeof level, "%s", SetupLink().LevelName());
        if (char* dot = std::strstr(level, kLevelExtension)) *dot = 0;
        s.levelLabel->SetText(level, 0);
    }
    // A client's texts and customize list follow the host's level and funds. (Only when they came: the
    // panel's own texts share the information label.)
    if (!gIsHost && whole) {
        ShowLevelDescription();
        ShowFundsTexts();
        if (gDispatcher) gDispatcher->Send(kCustomizeListReceiver, kListCallbackMessage, 0);
    }
    if (!s.rows[0].name) return;
    // The whole screen is repainted, in the order of depth: the host's level list, open over the rows,
    // stays in front of the rows that change under it.
    gFullRedraw = 1;
    const int32_t local = LocalSideIndex();
    for (int32_t i = 0; i < kSlots; ++i) {
        if (i == local && !whole) continue;
        SlotRow& row = s.rows[i];
        HumanPlayer* human = Human(i);
        if (human && human->m_present) {
            row.name->SetText(human->m_name, 0);
            human->m_setupFlag ? row.ready->SetDown() : row.ready->SetUp();
            // The player's own line keeps what is being typed there: the line sent last would wipe it.
            if (i != local) row.line->SetText(gMessageLines[i]);
        } else {
            row.line->SetText("");
            row.ready->SetUp();
            row.name->SetText(human && human->m_seatOpen ? "-EMPTY-" : "-CLOSED-", 0);
        }
    }
}

void ClosePlayerSetupScreen() {
    SetupScreen& s = gSetupScreen;
    Delete(s.background);
    Delete(s.levelLabel);
    Delete(s.levelDrop);
    Delete(s.launch);
    Delete(s.puntBox);
    for (BitmapButton*& b : s.puntButtons) Delete(b);
    Delete(s.puntRegion);
    Delete(s.cancel);
    Delete(s.customize);
    for (SlotRow& row : s.rows) {
        Delete(row.line);
        Delete(row.ready);
        Delete(row.name);
        Delete(row.punt);
    }
}
