/*
 * Builds, hands out and deletes one set of controls that several shell screens use in turn.
 * BuildSharedControls loads the shared pictures, makes the quick-start, customize and sound panel
 * controls, and then connects the purchase items to their description texts. Callers reach the set
 * through Shared(), whose pointers are null before the build and after DestroySharedControls. The
 * gear pointer doubles as the mark that the set exists, so a repeated build or destroy does
 * nothing. Teardown deletes the lists before the pictures their items use.
 */
#include "frontend/SharedControls.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "audio/SystemVolumes.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"
#include "frame/Slider.h"
#include "frame/TechButton.h"
#include "frame/TechScreenLink.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/ControlsState.h"
#include "frontend/CustomizeItems.h"
#include "frontend/MenuActions.h"
#include "frontend/OptionPanels.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/Shell.h"
#include "frontend/TechnologyScreen.h"

namespace {

// The only instance; a static, so its address stays the same while the pointers in it come and go.
SharedControlSet gShared;

// Ids count up from here in order of creation: launch 240, cancel 241, customize 242, the list
// arrows 243 and 244, the tabs 245 to 248. A new id++ in between shifts all the later ones.
constexpr int32_t kFirstSharedId = 240;
constexpr int32_t kLevelListFlags = 15;
constexpr int32_t kLevelListWidth = 123, kLevelListHeight = 186;
constexpr int32_t kItemListWidth = 350, kItemListHeight = 70;
// The three kind buttons get the ids 800 to 802, apart from the running count.
constexpr int32_t kKindGroup = 101, kFirstKindId = 800;
constexpr int32_t kTabGroup = 55;
constexpr int32_t kCdModeGroup = 55;
constexpr int32_t kSoundSliderWidth = 27, kSoundSliderHeight = 85;
constexpr int32_t kJoyPictureX = 547, kJoyPictureY = 46, kJoyPictureDepth = 100;
constexpr uint32_t kRenderNow = 1;
const char kScrollHandle[] = "media\\dibs\\misc\\scrollhandle.bmp";
constexpr bool kEarlierBuild = PYXEN_BUILD;

// Makes a button that sends a message to a receiver's id, where CallbackButton calls a function.
// It sets no sounds, so the caller does that.
BitmapButton* MessageButton(int32_t id, const char* stem, int32_t receiver, int32_t message, int32_t param) {
    char normal[kPictureNameSize], rollover[kPictureNameSize], pressed[kPictureNameSize];
    std::snprintf(normal, sizeof normal, "%soff.bmp", stem);
    std::snprintf(rollover, sizeof rollover, "%sroll.bmp", stem);
    std::snprintf(pressed, sizeof pressed, "%son.bmp", stem);
    return new BitmapButton(id, normal, rollover, pressed, nullptr, receiver, message, param, kNoMessage, 0);
}

// For a button whose click runs a function with a fixed parameter. The sounds are the usual pair;
// a caller that wants others sets them again afterwards, as the panel's cancel does.
BitmapButton* CallbackButton(int32_t id, const char* stem, ButtonCallback action, int32_t param) {
    auto* button = MakeStemButton(id, stem, kSoundRollover, kSoundClick);
    button->SetCallbacks(action, param, nullptr, 0, nullptr);
    return button;
}

// An arrow of two pictures (normal and rollover) that pages a list.
BitmapButton* ArrowButtonOf(int32_t id, const char* normal, const char* rollover, int32_t receiver,
                            int32_t direction) {
    // There is no pressed picture. The direction travels as the message's parameter to the list
    // with the receiver's id.
    auto* button = new BitmapButton(id, normal, rollover, nullptr, nullptr, receiver, kPageHorizontal,
                                    direction, kNoMessage, 0);
    button->SetTransparency(kPictureKeyed);
    return button;
}

TextLabel* Label(const char* text, int32_t r, int32_t g, int32_t b, int32_t font, int32_t width,
                 int32_t height) {
    return new TextLabel(text, r, g, b, font, width, height, 0, 0, 0);
}

// Turns a volume into a knob position from 0 at the top to 1 at the bottom. Multiplying by 65537
// spreads 16 bits over 32: 65535 becomes 4294967295, just under the divisor, and gives 0; volume 0
// gives 1. The product needs 64 bits, since from 32768 on it no longer fits a signed 32-bit
// number.
float KnobStart(int32_t systemVolume) {
    // The top of the track is full volume.
    const int64_t scaled = int64_t{systemVolume} * 65537;
    return 1.0f - static_cast<float>(static_cast<double>(scaled) / 4294967296.0);
}

// Makes the quick-start controls first, then those of the customize panel, the joystick picture
// and the funds. Nothing is shown here.
void BuildQuickStartControls(SharedControlSet& s) {
    int32_t id = kFirstSharedId;
    s.launch = CallbackButton(id++, "media\\dibs\\quickstart\\launch", LaunchQuickStart, 0);
    s.cancel = MessageButton(id++, "media\\dibs\\quickstart\\cancel", Shell::kReceiverId, Shell::kGoToState,
                             kShellSinglePlayer);
    s.cancel->SetSounds(kSoundRollover, kSoundShellCancel);
    s.customize = CallbackButton(id++, "media\\dibs\\quickstart\\customize", OnQuickStartCustomize, 0);
    s.levelList = new ListBox(kNoId, kLevelListFlags, FillGridList, kScrollHandle);
    s.levelList->SetWidth(kLevelListWidth);
    s.levelList->SetHeight(kLevelListHeight);
    s.gear = new AnimatedPicture();
    s.gear->SetImage("media\\dibs\\gear\\gear");
    s.gear->SetTransparency(kPictureKeyed);
    const char* kinds[3] = {"single", "multi", "campaign"};
    // The earlier build's quick start lists its levels without choosing a kind.
    for (int32_t i = 0; i < 3 && !kEarlierBuild; ++i) {
        char off[kPictureNameSize], on[kPictureNameSize];
        std::snprintf(off, sizeof off, "media\\dibs\\quickstart\\%soff.bmp", kinds[i]);
        std::snprintf(on, sizeof on, "media\\dibs\\quickstart\\%son.bmp", kinds[i]);
        // The off picture serves as both the normal and the rollover one.
        s.kinds[i] = new RadioButton(kFirstKindId + i, kKindGroup, off, off, on, SelectQuickStartKind,
                                     nullptr, nullptr);
    }
    s.information = Label("NOT SET", 146, 156, 82, 1, 293, 104);
    // The placeholder stands until ShowRatingTexts writes the real values.
    s.rating = Label("NOT SET", 0, 255, 0, 1, 140, 12);
    s.difficulty = Label("NOT SET", 0, 255, 0, 1, 140, 12);

    s.panel = new Picture("media\\dibs\\customize\\customize1.bmp");
    s.panel->SetTransparency(kPictureKeyed);
    // The id matters: the two arrows below send their paging messages to kCustomizeListId.
    s.itemList = new TextListBox(kCustomizeListId, 0, FillCustomizeList);
    s.itemList->SetWidth(kItemListWidth);
    s.itemList->SetHeight(kItemListHeight);
    s.itemList->m_scrollSound = kSoundListScroll;
    // Left sends 1 and right sends -1, so the sign is the list's direction and not the pointer's.
    s.leftArrow = ArrowButtonOf(id++, "media\\dibs\\customize\\leftarrowoff.bmp",
                                "media\\dibs\\customize\\leftarrowon.bmp", kCustomizeListId, 1);
    s.rightArrow = ArrowButtonOf(id++, "media\\dibs\\customize\\rightarrowoff.bmp",
                                 "media\\dibs\\customize\\rightarrowon.bmp", kCustomizeListId, -1);
    const char* tabs[4] = {"wraith", "tech", "buys", "map"};
    // Runs parallel to `tabs`: entry i is the action for picture i and for s.tabs[i], so the two
    // arrays must be reordered together. The "tech" picture goes with ShowSupportsTab.
    ButtonCallback tabActions[4] = {ShowWraithTab, ShowSupportsTab, ShowBuysTab, ShowMapTab};
    for (int32_t i = 0; i < 4; ++i) {
        char off[kPictureNameSize], on[kPictureNameSize];
        std::snprintf(off, sizeof off, "media\\dibs\\customize\\%soff.bmp", tabs[i]);
        std::snprintf(on, sizeof on, "media\\dibs\\customize\\%son.bmp", tabs[i]);
        s.tabs[i] = new RadioButton(id++, kTabGroup, off, off, on, tabActions[i], nullptr, nullptr);
        s.tabs[i]->SetSounds(kNoControlSound, kSoundTab);
    }
    s.ok = CallbackButton(kNoId, "media\\dibs\\customize\\ok", OnCustomizeOk, 0);
    s.autobuy = CallbackButton(kNoId, "media\\dibs\\customize\\autobuy", OnCustomizeAutobuy, 0);
    s.panelCancel = CallbackButton(kNoId, "media\\dibs\\customize\\cancel", OnCustomizeCancel, 0);
    s.panelCancel->SetSounds(kSoundRollover, kSoundShellCancel);

    s.joyPicture = new AnimatedPicture();
    s.joyPicture->SetImage("media\\dibs\\opts\\kbd\\joybutton\\joybutton");
    // The picture must be placed before the region is made from it, because SetRect is given the
    // rectangle's coordinates as they are at that moment.
    s.joyPicture->MoveTo(kJoyPictureX, kJoyPictureY, kJoyPictureDepth);
    s.joyArea = new ScreenRegion(kNoId, StepJoystickButtonPicture);
    s.joyArea->SetRect(s.joyPicture->m_rect.left, s.joyPicture->m_rect.top, s.joyPicture->m_rect.right,
                       s.joyPicture->m_rect.bottom);

    s.startingFunds = Label("0", 148, 156, 82, 2, 60, 11);
    s.funds = Label("0", 148, 156, 82, 2, 60, 11);
    // Writes through Shared(), not through `s`, so it reaches these labels only because `s` is
    // gShared. Called any earlier it would find null labels and leave the "0" texts standing.
    ShowFundsTexts();
    // The parameter is the step for AdjustStartingFunds: 1 raises both funds by ten, -1 on the
    // other arrow lowers them.
    s.fundsUp =
        new BitmapButton(kNoId, "media\\dibs\\customize\\upoff.bmp", "media\\dibs\\customize\\upoff.bmp",
                         nullptr, nullptr, AdjustStartingFunds, 1, nullptr, 0, nullptr);
    s.fundsDown =
        new BitmapButton(kNoId, "media\\dibs\\customize\\downoff.bmp", "media\\dibs\\customize\\downoff.bmp",
                         nullptr, nullptr, AdjustStartingFunds, -1, nullptr, 0, nullptr);
    for (BitmapButton* b : {s.fundsUp, s.fundsDown}) b->SetSounds(kNoControlSound, kSoundClick);
}

// Makes the sound options panel with its CD modes, track arrows and two volume sliders.
void BuildSoundPanel(SharedControlSet& s) {
    s.soundPanel = new Picture("media\\dibs\\opts\\sound\\sound.bmp");
    s.soundPanel->SetTransparency(kPictureKeyed);
    // The array order fixes which mode each s.cdModes index stands for.
    ButtonCallback modes[3] = {OnCdPlayInOrder, OnCdPlayRandom, OnCdRepeatTrack};
    for (int32_t i = 0; i < 3; ++i) {
        s.cdModes[i] =
            new RadioButton(kNoId, kCdModeGroup, "media\\dibs\\opts\\sound\\upbutton.bmp",
                            "media\\dibs\\opts\\sound\\upbutton.bmp",
                            "media\\dibs\\opts\\sound\\downbutton.bmp", modes[i], nullptr, nullptr);
        s.cdModes[i]->SetTransparency(kPictureKeyed);
        s.cdModes[i]->SetSounds(kNoControlSound, kSoundClick);
    }
    s.trackLabel = Label("--", 148, 156, 82, 2, 24, 15);
    const char* arrows[2] = {"media\\dibs\\opts\\sound\\uparrow.bmp",
                             "media\\dibs\\opts\\sound\\downarrow.bmp"};
    // Addresses of the set's own members, so that one loop can fill two named fields; the first
    // arrow steps the track by 1, the second by -1.
    BitmapButton** slots[2] = {&s.trackUp, &s.trackDown};
    for (int32_t i = 0; i < 2; ++i) {
        *slots[i] = new BitmapButton(kNoId, arrows[i], arrows[i], arrows[i], nullptr, OnCdTrackArrow,
                                     i == 0 ? 1 : -1, nullptr, 0, nullptr);
        (*slots[i])->SetTransparency(kPictureKeyed);
        (*slots[i])->SetSounds(kSoundRollover, kSoundClick);
    }
    // The knob starts from the system volume read at this moment; a later change of that volume
    // from elsewhere does not move it through this code.
    s.cdVolume = new Slider(kNoId, "media\\dibs\\opts\\sound\\blueknob.bmp", kSoundSliderWidth,
                            kSoundSliderHeight, OnCdVolumeKnob, kVerticalVolumeSlider, kSliderVertical,
                            KnobStart(GetAuxVolume()), nullptr, nullptr);
    // Only this slider is given the pair of test sound callbacks; the CD slider passes null for
    // both.
    s.effectsVolume =
        new Slider(kNoId, "media\\dibs\\opts\\sound\\greenknob.bmp", kSoundSliderWidth, kSoundSliderHeight,
                   OnEffectsVolumeKnob, kVerticalVolumeSlider, kSliderVertical, KnobStart(GetWaveVolume()),
                   StartVolumeTestSound, StopVolumeTestSound);
    s.soundOk = CallbackButton(kNoId, "media\\dibs\\customize\\ok", OnSoundOptionsOk, 0);
}

// Takes the pointer by reference, so the member itself becomes null and later null tests hold.
// Deleting a null control does nothing.
template <class T> void DeleteControl(T*& control) {
    delete control;
    control = nullptr;
}

} // namespace

// Derives three file names from the stem: "media\\dibs\\selgame\\load" gives loadoff.bmp,
// loadroll.bmp and loadon.bmp. The button has no action until SetCallbacks is called, and the
// caller owns it.
BitmapButton* MakeStemButton(int32_t id, const char* stem, int32_t rolloverSound, int32_t clickSound) {
    char normal[kPictureNameSize], rollover[kPictureNameSize], pressed[kPictureNameSize];
    std::snprintf(normal, sizeof normal, "%soff.bmp", stem);
    std::snprintf(rollover, sizeof rollover, "%sroll.bmp", stem);
    std::snprintf(pressed, sizeof pressed, "%son.bmp", stem);
    auto* button = new BitmapButton(id, normal, rollover, pressed, nullptr, nullptr, 0, nullptr, 0, nullptr);
    button->SetSounds(rolloverSound, clickSound);
    return button;
}

// Safe to call on each entry: an existing set is kept as it is.
void BuildSharedControls() {
    if (gShared.gear) return;
    // The shared value arrows come first: every purchase item is made over them.
    LoadSharedUiBitmaps();
    BuildQuickStartControls(gShared);
    BuildSoundPanel(gShared);
    LoadCustomizePictures();
    gSoundManager.LoadGroup(kShellSoundGroup);
    // A purchase item's raise arrow describes the next level while the pointer is on it.
    TechScreenLink link = TechScreen();
    link.describeNextLevel = ShowNextUpgradeText;
    link.restoreDescription = RestoreTechnologyText;
    InstallTechScreenLink(link);
    InstallTechnologyScreenLink();
}

// Every control added to the set needs a line here too, since the set has no destructor at work to
// free it.
void DestroySharedControls() {
    SharedControlSet& s = gShared;
    if (!s.gear) return;
    // The lists first: their items use the pictures freed below.
    DeleteControl(s.itemList);
    DeleteControl(s.levelList);
    // The loops go over the members' addresses, not copies of the pointers, so DeleteControl can
    // null the members.
    for (BitmapButton** b :
         {&s.launch, &s.cancel, &s.customize, &s.leftArrow, &s.rightArrow, &s.ok, &s.autobuy, &s.panelCancel,
          &s.fundsUp, &s.fundsDown, &s.trackUp, &s.trackDown, &s.soundOk})
        DeleteControl(*b);
    // In the earlier build these are null already, which DeleteControl allows.
    for (RadioButton*& r : s.kinds) DeleteControl(r);
    for (RadioButton*& r : s.tabs) DeleteControl(r);
    for (RadioButton*& r : s.cdModes) DeleteControl(r);
    for (TextLabel** l :
         {&s.information, &s.rating, &s.difficulty, &s.startingFunds, &s.funds, &s.trackLabel})
        DeleteControl(*l);
    DeleteControl(s.panel);
    DeleteControl(s.soundPanel);
    DeleteControl(s.joyArea);
    DeleteControl(s.joyPicture);
    DeleteControl(s.cdVolume);
    DeleteControl(s.effectsVolume);
    // Nulling the gear also clears the built mark, so the next BuildSharedControls makes a fresh
    // set.
    DeleteControl(s.gear);
    FreeCustomizePictures();
    gSoundManager.FreeGroup(kShellSoundGroup);
    FreeSharedUiBitmaps();
    // Comes after the level list is deleted, since the selection refers to an item that no longer
    // exists.
    ForgetSelectedLevel();
}

// The reference stays good for the whole run, but a pointer taken from it does not outlive
// DestroySharedControls. Test a member for null before use.
SharedControlSet& Shared() {
    return gShared;
}

// Null while the set is not built, which is why the screens that borrow the gear test it first.
AnimatedPicture* SharedGear() {
    return gShared.gear;
}
