/*
 * Runs the graphics and the sound options panels, each through an Enter, a Step and a Leave
 * function. Enter places the panel at its start position, shows it and arms the animation; Step
 * passes the shell's enter or leave counter to the slide, which moves the panel and switches its
 * controls through a small table of callbacks. The graphics controls are created on entry and
 * deleted on leaving, while the sound controls belong to the shared set and are only shown and
 * hidden. In both panels the controls are placed relative to the panel picture, so moving the
 * panel moves them all.
 */
#include "frontend/OptionScreens.h"

#include "audio/CdAudio.h"
#include "audio/SoundList.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/Slider.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/OptionPanels.h"
#include "frontend/PanelSlide.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"

namespace {

constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
constexpr int32_t kGraphicsListWidth = 350, kGraphicsListHeight = 70;
constexpr int32_t kLeftArrowId = 241, kRightArrowId = 242, kOkId = 203, kCancelId = 204;
const char kDimBackground[] = "media\\dibs\\opts\\optionsdim.bmp";

// A control's distance from the top left corner of its panel.
struct Offset {
    int32_t dx, dy;
};

// ---- Graphics (state 6) ----

struct GraphicsPanel {
    Picture* background = nullptr;
    Picture* panel = nullptr;
    TextListBox* list = nullptr;
    BitmapButton* left = nullptr;
    BitmapButton* right = nullptr;
    BitmapButton* ok = nullptr;
    BitmapButton* cancel = nullptr;
};
// All null while the state is not shown. The functions below check for that, so they may be called
// at any time.
GraphicsPanel gGraphics;

constexpr Offset kGraphicsListAt{32, 62}, kGraphicsLeftAt{15, 62}, kGraphicsRightAt{386, 62};
constexpr Offset kGraphicsOkAt{424, 68}, kGraphicsCancelAt{424, 109};

// Visits the controls that can be activated, in contrast to the two pictures. The pointers may be
// null, so each visitor has to check.
template <class Visit> void ForGraphicsControls(Visit visit) {
    visit(static_cast<Control*>(gGraphics.list));
    for (BitmapButton* b : {gGraphics.left, gGraphics.right, gGraphics.ok, gGraphics.cancel}) visit(b);
}

// The arrow finds the list by its id, not by a pointer, so the list must be built with
// kGraphicsListId for paging to work.
BitmapButton* GraphicsArrow(int32_t id, const char* normal, const char* rollover, int32_t direction) {
    auto* button = new BitmapButton(id, normal, rollover, nullptr, nullptr, kGraphicsListId, kPageHorizontal,
                                    direction, kNoMessage, 0);
    button->SetTransparency(kPictureKeyed);
    return button;
}

// OK and cancel both return to the options menu and differ here only in pictures and click sound.
// Neither applies or restores a value; that is left to LeaveGraphicsOptions.
BitmapButton* StateButton(int32_t id, const char* stem, int32_t clickSound) {
    auto* button = MakeStemButton(id, stem, kSoundRollover, clickSound);
    button->SetMessages(Shell::kReceiverId, Shell::kGoToState, kShellOptions, kNoMessage, 0);
    return button;
}

// Moves relative to where the panel stands now, so successive steps add up. The height is set to
// kPanelY each time and the depth is kept.
void MoveGraphicsBy(int32_t dx) {
    if (gGraphics.panel)
        MoveGraphicsPanel(gGraphics.panel->m_rect.left + dx, kPanelY, gGraphics.panel->m_depth);
}

// Switching the controls on is left to the slide; EnterGraphicsOptions only shows them.
const PanelSlide kGraphicsSlide{MoveGraphicsBy, ActivateGraphicsControls, DeactivateGraphicsControls, false};

void ShowGear() {
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
}

void HideGear() {
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
}

// The caller owns the picture and deletes it when its state is left.
Picture* DimBackground() {
    auto* background = new Picture(kDimBackground);
    background->MoveTo(0, 0, 0);
    background->Show();
    return background;
}

// ---- Sound (state 7) ----

Picture* gSoundBackground = nullptr;
constexpr Offset kSoundOkAt{409, 112}, kTrackLabelAt{465, 82}, kTrackUpAt{498, 72}, kTrackDownAt{498, 91};
constexpr Offset kEffectsSliderAt{137, 33}, kCdSliderAt{43, 33};
constexpr int32_t kModeX = 202;
// The index is the mode's number in cdModes and in ShowSoundPanel, not its place on the screen:
// repeat, the last entry, sits between the other two.
constexpr int32_t kModeYs[3] = {41, 113, 77}; // in order, random, repeat

// The panel picture and the track label are left out: they are shown and hidden separately and
// never activated.
template <class Visit> void ForSoundControls(Visit visit) {
    SharedControlSet& s = Shared();
    visit(static_cast<Control*>(s.soundOk));
    for (RadioButton* r : s.cdModes) visit(r);
    visit(s.trackUp);
    visit(s.trackDown);
    visit(s.cdVolume);
    visit(s.effectsVolume);
}

void MoveSoundBy(int32_t dx) {
    if (Picture* panel = Shared().soundPanel)
        MoveSoundPanel(panel->m_rect.left + dx, kPanelY, panel->m_depth);
}

// The shuffle thread runs only while the panel's controls are active, so starting and stopping it
// is tied to them.
void StartSoundPanel() {
    ActivateSoundControls();
    StartCdShuffleThread();
}

void StopSoundPanel() {
    DeactivateSoundControls();
    StopCdShuffleThread();
}

const PanelSlide kSoundSlide{MoveSoundBy, StartSoundPanel, StopSoundPanel, false};

void PlaceAt(ScreenElement* element, int32_t px, int32_t py, Offset offset, int32_t depth) {
    if (element) element->MoveTo(px + offset.dx, py + offset.dy, depth);
}

// Picks the shell's counter for the direction of the slide; any kind but the enter step uses the
// leave counter. Without a shell it returns a stand-alone variable, so the caller still gets a
// valid reference.
int32_t& Counter(int32_t kind) {
    static int32_t none = 0;
    if (!gShell) return none;
    return kind == kChangeEnterStep ? gShell->m_enterCounter : gShell->m_leaveCounter;
}

} // namespace

void MoveGraphicsPanel(int32_t x, int32_t y, int32_t depth) {
    if (!gGraphics.panel) return;
    gGraphics.panel->MoveTo(x, y, depth);
    // Read back from the panel after its move, so the controls follow its real rectangle. With its
    // corner at 100, 50 the list goes to 132, 112 and OK to 524, 118, one depth step from the
    // panel.
    const int32_t px = gGraphics.panel->m_rect.left, py = gGraphics.panel->m_rect.top, d = depth + 1;
    PlaceAt(gGraphics.list, px, py, kGraphicsListAt, d);
    PlaceAt(gGraphics.left, px, py, kGraphicsLeftAt, d);
    PlaceAt(gGraphics.right, px, py, kGraphicsRightAt, d);
    PlaceAt(gGraphics.ok, px, py, kGraphicsOkAt, d);
    PlaceAt(gGraphics.cancel, px, py, kGraphicsCancelAt, d);
}

void ShowGraphicsPanel() {
    if (gGraphics.panel) gGraphics.panel->Show();
    ForGraphicsControls([](Control* c) {
        if (c) c->Show();
    });
}

void HideGraphicsPanel() {
    if (gGraphics.panel) gGraphics.panel->Hide();
    ForGraphicsControls([](Control* c) {
        if (c) c->Hide();
    });
}

void ActivateGraphicsControls() {
    ForGraphicsControls([](Control* c) {
        if (c) c->Activate();
    });
}

void DeactivateGraphicsControls() {
    ForGraphicsControls([](Control* c) {
        if (c) c->Deactivate();
    });
}

// The pointers are overwritten without a look at their old values, so each entry needs a
// LeaveGraphicsOptions before the next one.
void EnterGraphicsOptions() {
    gGraphics.background = DimBackground();
    gGraphics.panel = new Picture("media\\dibs\\opts\\grx\\graphics.bmp");
    gGraphics.panel->SetTransparency(kPictureKeyed);
    gGraphics.list = new TextListBox(kGraphicsListId, 0, nullptr);
    gGraphics.list->SetWidth(kGraphicsListWidth);
    gGraphics.list->SetHeight(kGraphicsListHeight);
    gGraphics.list->m_scrollSound = kSoundListScroll;
    gGraphics.left = GraphicsArrow(kLeftArrowId, "media\\dibs\\opts\\grx\\leftarrowoff.bmp",
                                   "media\\dibs\\opts\\grx\\leftarrowon.bmp", 1);
    gGraphics.right = GraphicsArrow(kRightArrowId, "media\\dibs\\opts\\grx\\rightarrowoff.bmp",
                                    "media\\dibs\\opts\\grx\\rightarrowon.bmp", -1);
    gGraphics.ok = StateButton(kOkId, "media\\dibs\\opts\\grx\\ok", kSoundClick);
    gGraphics.cancel = StateButton(kCancelId, "media\\dibs\\opts\\grx\\cancel", kSoundShellCancel);
    ShowGear();
    // Filled before the panel is placed and shown, so the list already has its items when it first
    // appears.
    FillGraphicsOptionsList(gGraphics.list, 0, 0);
    MoveGraphicsPanel(kPanelStartX, kPanelY, kPanelDepth);
    ShowGraphicsPanel();
    ArmPanelAnimations();
}

void StepGraphicsOptions(int32_t kind) {
    StepPanelSlide(kGraphicsSlide, kind, Counter(kind));
}

void LeaveGraphicsOptions() {
    HideGear();
    delete gGraphics.background;
    delete gGraphics.panel;
    delete gGraphics.list;
    for (BitmapButton* b : {gGraphics.left, gGraphics.right, gGraphics.ok, gGraphics.cancel}) delete b;
    // Makes GraphicsOptionsList return null again and keeps the move and show functions off the
    // deleted controls. The edited horizon survives the list, as it is held in OptionPanels.cpp
    // until it is applied below.
    gGraphics = GraphicsPanel{};
    // The state can be left in the middle of a slide, so the flag is reset here and does not carry
    // over to the next panel.
    gPanelSliding = 0;
    // The list edits the settings in place, so cancel applies the edited values as well as OK.
    ApplyDisplayOptionsFromSettings();
}

TextListBox* GraphicsOptionsList() {
    return gGraphics.list;
}

// Does nothing until the shared sound panel exists. The track label is placed here too, although
// ForSoundControls passes it by.
void MoveSoundPanel(int32_t x, int32_t y, int32_t depth) {
    SharedControlSet& s = Shared();
    if (!s.soundPanel) return;
    s.soundPanel->MoveTo(x, y, depth);
    const int32_t px = s.soundPanel->m_rect.left, py = s.soundPanel->m_rect.top, d = depth + 1;
    PlaceAt(s.soundOk, px, py, kSoundOkAt, d);
    for (int32_t i = 0; i < 3; ++i) PlaceAt(s.cdModes[i], px, py, {kModeX, kModeYs[i]}, d);
    PlaceAt(s.trackLabel, px, py, kTrackLabelAt, d);
    PlaceAt(s.trackUp, px, py, kTrackUpAt, d);
    PlaceAt(s.trackDown, px, py, kTrackDownAt, d);
    PlaceAt(s.effectsVolume, px, py, kEffectsSliderAt, d);
    PlaceAt(s.cdVolume, px, py, kCdSliderAt, d);
}

void ShowSoundPanel() {
    SharedControlSet& s = Shared();
    if (s.soundPanel) s.soundPanel->Show();
    if (s.trackLabel) s.trackLabel->Show();
    ForSoundControls([](Control* c) {
        if (c) c->Show();
    });
    // The random flag is tested first and wins if both are set. Without a CD player the repeat
    // button is the one pressed.
    int32_t mode = 2; // repeat
    if (gCdAudio && gCdAudio->m_random)
        mode = 1;
    else if (gCdAudio && gCdAudio->m_continuous)
        mode = 0;
    if (s.cdModes[mode]) s.cdModes[mode]->SetDown();
}

void HideSoundPanel() {
    SharedControlSet& s = Shared();
    if (s.soundPanel) s.soundPanel->Hide();
    if (s.trackLabel) s.trackLabel->Hide();
    ForSoundControls([](Control* c) {
        if (c) c->Hide();
    });
}

void ActivateSoundControls() {
    ForSoundControls([](Control* c) {
        if (c) c->Activate();
    });
    // From here the label follows the disc through the tick. The direct call below saves waiting
    // for the first tick, but it obeys the same one second limit.
    if (gDispatcher) gDispatcher->AddTickFunction(UpdateCdTrackLabel, -1);
    UpdateCdTrackLabel(nullptr, 0, -1);
}

void DeactivateSoundControls() {
    if (gDispatcher) gDispatcher->RemoveTickFunction(UpdateCdTrackLabel);
    ForSoundControls([](Control* c) {
        if (c) c->Deactivate();
    });
}

// Creates only the background. The panel and its controls must already be in the shared set,
// otherwise the move and show calls pass over them.
void EnterSoundOptions() {
    gSoundBackground = DimBackground();
    ShowGear();
    MoveSoundPanel(kPanelStartX, kPanelY, kPanelDepth);
    ShowSoundPanel();
    ArmPanelAnimations();
}

void StepSoundOptions(int32_t kind) {
    StepPanelSlide(kSoundSlide, kind, Counter(kind));
}

// After a normal slide-out the controls and the shuffle thread are stopped a second time here, so
// StopSoundPanel has to stay harmless when repeated.
void LeaveSoundOptions() {
    HideGear();
    delete gSoundBackground;
    gSoundBackground = nullptr;
    HideSoundPanel();
    // A state left at once (the program ending) skips the slide-out that would stop these.
    StopSoundPanel();
    gPanelSliding = 0;
}
