/*
 * Runs the customize panel over the quick-start screen and over the network set-up. Entering puts
 * the panel at its start position, shows its controls, fills the list for the Wraith tab and arms
 * the animation; the step functions then pass the shell's counters to the slide, which moves the
 * panel and switches its controls on or off. During a slide the screen is repainted piece by piece
 * from the panel's last position. The controls come from the shared set, so leaving hides them and
 * clears the list instead of deleting them.
 */
#include "frontend/CustomizeScreen.h"

#include "frame/AnimatedPicture.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/MenuActions.h"
#include "frontend/MultiplayerScreens.h"
#include "frontend/PanelSlide.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "net/NetSession.h"
#include "net/NetSetup.h"
#include "platform/display2d/Surface8.h"

namespace {

constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
constexpr int32_t kBandLeft = 115;
const char kDimBackground[] = "media\\dibs\\quickstart\\quickstartdim.bmp";

// Owned here: made by EnterCustomize and deleted by LeaveCustomize. The network version uses the
// set-up's background instead.
Picture* gDimBackground = nullptr;
ScreenBox gPanelWas{0, 0, 0, 0}; // where the panel was drawn before its last move

// A control's distance from the panel's top left corner, so the controls follow wherever the panel
// goes.
struct Offset {
    int32_t dx, dy;
};
constexpr Offset kItemListAt{32, 62}, kLeftArrowAt{15, 62}, kRightArrowAt{386, 62};
constexpr int32_t kTabXs[4] = {31, 119, 207, 295};
constexpr int32_t kTabY = 32;
constexpr Offset kOkAt{423, 59}, kAutobuyAt{423, 86}, kCancelAt{423, 114};
constexpr Offset kStartingFundsAt{330, 4}, kFundsAt{330, 18}, kUpAt{363, 5}, kDownAt{381, 5};

// The starting funds are the host's to set, so this decides who sees the up and down buttons
// beside them and can press them.
bool HostOfNetworkGame() {
    return gNetworkGame && gIsHost;
}

void PlaceAt(ScreenElement* element, int32_t px, int32_t py, Offset offset, int32_t depth) {
    if (element) element->MoveTo(px + offset.dx, py + offset.dy, depth);
}

// Everything the panel carries, for showing, hiding and the slide's redraw.
template <class Visit> void ForPanelControls(Visit visit) {
    // Controls that do not exist are passed on as null, so a visitor must test for it. The funds'
    // labels and buttons are not included; showing and hiding deal with them separately.
    SharedControlSet& s = Shared();
    visit(s.itemList);
    for (RadioButton* tab : s.tabs) visit(tab);
    visit(s.leftArrow);
    visit(s.rightArrow);
    visit(s.ok);
    visit(s.autobuy);
    visit(s.panelCancel);
}

// Moves sideways from the current position; the height is put back to kPanelY at each step and the
// depth is kept.
void MovePanelBy(int32_t dx) {
    if (Picture* panel = Shared().panel) MoveCustomizePanel(panel->m_rect.left + dx, kPanelY, panel->m_depth);
}

const PanelSlide kCustomizeSlide{MovePanelBy, ActivateCustomizeControls, DeactivateCustomizeControls, true};

// Over the network set-up the session goes on while the panel stands: the set-up's messages are
// pumped once it has slid in, until it starts to slide out.
void ActivateNetworkCustomize() {
    ActivateCustomizeControls();
    StartSetupTicks();
}

void DeactivateNetworkCustomize() {
    // The pump stops before the controls go, the reverse of the order in which they were started.
    StopSetupTicks();
    DeactivateCustomizeControls();
}

const PanelSlide kNetworkCustomizeSlide{MovePanelBy, ActivateNetworkCustomize, DeactivateNetworkCustomize,
                                        true};

// What lies under the panel: the dimmed quick-start screen, or the network set-up's background.
Picture* Backdrop() {
    return GetShellState() == kShellNetworkCustomize ? SetupBackground() : gDimBackground;
}

// The overlap of two boxes. Boxes that do not meet give a reversed one: spans 0 to 100 and 150 to
// 200 give left 150 and right 100. Test the result with IsEmpty before drawing with it.
ScreenBox Clip(const ScreenBox& a, const ScreenBox& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Right and bottom lie outside the box, so equal edges count as empty.
bool IsEmpty(const ScreenBox& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Draws just the part of an element inside the area. A hidden element is skipped, so the redraw
// can name controls without knowing which are on show.
void DrawInto(plat::Surface8* back, ScreenElement* element, const ScreenBox& area) {
    if (!element || !element->m_shown) return;
    const ScreenBox clip = Clip(element->m_rect, area);
    if (!IsEmpty(clip)) element->Draw(back, 0, 0, &clip);
}

// Copies a box from the back buffer to the same place on the visible surface.
void CopyBand(const ScreenBox& band) {
    if (!gAppWindow || !gAppWindow->m_primary || !gAppWindow->m_back || IsEmpty(band)) return;
    plat::Rect r{band.left, band.top, band.right, band.bottom};
    // If the fast copy fails for whatever reason, the ordinary Blit is tried with the same boxes;
    // its result is not looked at.
    if (gAppWindow->m_primary->BlitFast(band.left, band.top, *gAppWindow->m_back, &r, false) ==
        plat::BlitResult::Ok)
        return;
    gAppWindow->m_primary->Blit(&r, *gAppWindow->m_back, &r);
}

} // namespace

// Moves the panel and sets its controls again from their offsets. With the panel at 100, 50 the
// item list lands at 132, 112. Without a panel nothing moves, as there is no corner to measure
// from.
void MoveCustomizePanel(int32_t x, int32_t y, int32_t depth) {
    SharedControlSet& s = Shared();
    if (!s.panel) return;
    // Kept before the move, since RedrawCustomizePanel must repair the background where the panel
    // stood.
    gPanelWas = s.panel->m_rect;
    s.panel->MoveTo(x, y, depth);
    // The position is read back from the panel after the move, and the controls go one depth step
    // beyond it.
    const int32_t px = s.panel->m_rect.left, py = s.panel->m_rect.top, d = depth + 1;
    PlaceAt(s.itemList, px, py, kItemListAt, d);
    for (int32_t i = 0; i < 4; ++i) PlaceAt(s.tabs[i], px, py, {kTabXs[i], kTabY}, d);
    PlaceAt(s.leftArrow, px, py, kLeftArrowAt, d);
    PlaceAt(s.rightArrow, px, py, kRightArrowAt, d);
    PlaceAt(s.ok, px, py, kOkAt, d);
    PlaceAt(s.autobuy, px, py, kAutobuyAt, d);
    PlaceAt(s.panelCancel, px, py, kCancelAt, d);
    PlaceAt(s.startingFunds, px, py, kStartingFundsAt, d);
    PlaceAt(s.funds, px, py, kFundsAt, d);
    PlaceAt(s.fundsUp, px, py, kUpAt, d);
    PlaceAt(s.fundsDown, px, py, kDownAt, d);
}

void ShowCustomizePanel() {
    SharedControlSet& s = Shared();
    if (s.panel) s.panel->Show();
    // OK and cancel start out normal at each showing, whatever state the last visit left them in.
    for (BitmapButton* b : {s.ok, s.panelCancel})
        if (b) b->SetState(kStateNormal);
    ForPanelControls([](ScreenElement* e) {
        if (e) e->Show();
    });
    for (ScreenElement* e :
         {static_cast<ScreenElement*>(s.startingFunds), static_cast<ScreenElement*>(s.funds)})
        if (e) e->Show();
    if (HostOfNetworkGame())
        for (BitmapButton* b : {s.fundsUp, s.fundsDown})
            if (b) b->Show();
}

void HideCustomizePanel() {
    SharedControlSet& s = Shared();
    if (s.panel) s.panel->Hide();
    ForPanelControls([](ScreenElement* e) {
        if (e) e->Hide();
    });
    // The funds buttons are hidden without asking who hosts, so a change in the game's flags
    // cannot leave them on screen.
    for (ScreenElement* e :
         {static_cast<ScreenElement*>(s.startingFunds), static_cast<ScreenElement*>(s.funds),
          static_cast<ScreenElement*>(s.fundsUp), static_cast<ScreenElement*>(s.fundsDown)})
        if (e) e->Hide();
}

void ActivateCustomizeControls() {
    SharedControlSet& s = Shared();
    // The list answers the tabs' refills and the arrows' paging only while it is active.
    if (s.itemList) s.itemList->Activate();
    for (RadioButton* tab : s.tabs)
        if (tab) tab->Activate();
    for (BitmapButton* b : {s.leftArrow, s.rightArrow, s.ok, s.panelCancel, s.autobuy})
        if (b) b->Activate();
    if (HostOfNetworkGame())
        for (BitmapButton* b : {s.fundsUp, s.fundsDown})
            if (b) b->Activate();
}

void DeactivateCustomizeControls() {
    SharedControlSet& s = Shared();
    if (s.itemList) s.itemList->Deactivate();
    for (RadioButton* tab : s.tabs)
        if (tab) tab->Deactivate();
    // As with hiding, the funds buttons are included for host and guest alike.
    for (BitmapButton* b :
         {s.leftArrow, s.rightArrow, s.ok, s.panelCancel, s.autobuy, s.fundsUp, s.fundsDown})
        if (b) b->Deactivate();
}

// Brings the panel back to the Wraith tab and fills the list. The tabs are raised first so that
// the press below leaves one of them down.
void ResetCustomizeTabs() {
    SharedControlSet& s = Shared();
    for (RadioButton* tab : s.tabs)
        if (tab) tab->SetUp();
    // The Wraith tab is pressed as a click presses it: it clicks, and its action chooses its tab.
    if (RadioButton* wraith = s.tabs[kTabWraith]) {
        wraith->Press();
    } else {
        // With no button to press, the tab is set directly so that the fill below still shows the
        // Wraith's items.
        gCustomizeTab = kTabWraith;
    }
    // The list answers no message until the panel has slid in: the tab's refill is made here.
    FillCustomizeList(s.itemList, 0, 1);
    FillCustomizeList(s.itemList, 0, 0);
}

void EnterCustomize(int32_t previous) {
    SharedControlSet& s = Shared();
    // Coming from anywhere but the quick-start screen, that screen must be set up first, because
    // the panel stands over its controls.
    if (previous != kShellQuickStart) EnterQuickStart(previous);
    if (s.customize) {
        // The button that opens the panel is out of use while the panel is open.
        s.customize->Hide();
        s.customize->Deactivate();
    }
    gFullRedraw = 1;
    if (!gDimBackground) {
        gDimBackground = new Picture(kDimBackground);
        gDimBackground->MoveTo(0, 0, 0);
        gDimBackground->Show();
    }
    if (s.gear) {
        s.gear->MoveTo(kGearX, kGearY, kGearDepth);
        s.gear->Show();
    }
    // These belong to the quick-start screen and stay visible around the panel.
    for (ScreenElement* e :
         {static_cast<ScreenElement*>(s.levelList), static_cast<ScreenElement*>(s.information),
          static_cast<ScreenElement*>(s.rating), static_cast<ScreenElement*>(s.difficulty)})
        if (e) e->Show();
    MoveCustomizePanel(kPanelStartX, kPanelY, kPanelDepth);
    ShowCustomizePanel();
    ResetCustomizeTabs();
    ArmPanelAnimations();
}

// Entering and leaving have counters of their own; a kind other than the enter step is counted as
// leaving.
void StepCustomize(int32_t kind) {
    if (!gShell) return;
    StepPanelSlide(kCustomizeSlide, kind,
                   kind == kChangeEnterStep ? gShell->m_enterCounter : gShell->m_leaveCounter);
}

void StepNetworkCustomize(int32_t kind) {
    if (!gShell) return;
    StepPanelSlide(kNetworkCustomizeSlide, kind,
                   kind == kChangeEnterStep ? gShell->m_enterCounter : gShell->m_leaveCounter);
}

void LeaveCustomize() {
    SharedControlSet& s = Shared();
    delete gDimBackground;
    // EnterCustomize loads the picture again only if this is null.
    gDimBackground = nullptr;
    for (ScreenElement* e :
         {static_cast<ScreenElement*>(s.levelList), static_cast<ScreenElement*>(s.information),
          static_cast<ScreenElement*>(s.rating), static_cast<ScreenElement*>(s.difficulty)})
        if (e) e->Hide();
    if (s.itemList) s.itemList->Clear();
    HideCustomizePanel();
    if (s.gear) s.gear->Hide();
    // Also covers leaving in the middle of a slide: with the flag still set,
    // RefreshCustomizeScreen would go on with the slide's redraw at the next visit.
    gPanelSliding = 0;
}

void EnterNetworkCustomize() {
    SharedControlSet& s = Shared();
    // The set-up's own controls are suspended before the panel is shown; LeaveNetworkCustomize
    // restores them if the player goes back there.
    SuspendSetupControls();
    if (s.information) s.information->Show();
    ResetCustomizeTabs();
    MoveCustomizePanel(kPanelStartX, kPanelY, kPanelDepth);
    ShowCustomizePanel();
    if (s.gear) {
        s.gear->MoveTo(kGearX, kGearY, kGearDepth);
        s.gear->Show();
    }
    gFullRedraw = 1;
    ArmPanelAnimations();
}

void LeaveNetworkCustomize(int32_t next) {
    SharedControlSet& s = Shared();
    StopSetupTicks(); // a leave without the slide out (the program's end) stops them here
    if (s.itemList) s.itemList->Clear();
    HideCustomizePanel();
    if (s.information) s.information->Hide();
    if (s.gear) s.gear->Hide();
    gPanelSliding = 0;
    // Back to the set-up screen: the session and the player set-up stay as they are, so the
    // closing steps below must be skipped.
    if (next == kShellNetworkSetUp) {
        RestoreSetupControls();
        return;
    }
    // Anywhere but the set-up screen or the mission (the player was kicked, the host left, the
    // program ends) the session is over, and the menus' colours come back with their screens.
    if (next != kShellNetworkMission) {
        NetCloseSession();
        LoadPalette(kShellPalette);
    }
    // Reached on the way into the mission as well as at the session's end; the mission keeps the
    // session but not the set-up screen.
    ClosePlayerSetupScreen();
}

// Redraws one frame of the slide from back to front: the background where the panel was, the
// background under the gear, then the panel, the gear and the controls. Another order would paint
// over something already drawn. Returns 0 if there is no back buffer to draw in.
int32_t RedrawCustomizePanel() {
    if (!gAppWindow || !gAppWindow->m_back) return 0;
    SharedControlSet& s = Shared();
    plat::Surface8* back = gAppWindow->m_back;
    const ScreenBox screen{0, 0, 640, 480};
    const ScreenBox was = Clip(gPanelWas, screen);
    Picture* backdrop = Backdrop();
    if (!IsEmpty(was)) {
        DrawInto(back, backdrop, was);
        // Over the quick start the level list also lies under the panel, so the part that was
        // covered is drawn again; the network set-up does not show it.
        if (GetShellState() == kShellCustomize) DrawInto(back, s.levelList, was);
    }
    // The gear is animated, so its last frame is wiped with the background before the new one is
    // drawn.
    if (s.gear) DrawInto(back, backdrop, Clip(s.gear->m_rect, screen));
    DrawInto(back, s.panel, screen);
    if (s.panel) s.panel->Validate();
    DrawInto(back, s.gear, screen);
    ForPanelControls([&](ScreenElement* e) { DrawInto(back, e, screen); });
    // Instead of the whole screen, a strip of the panel's height is copied, from x 115 to the
    // right edge. It is wider than the panel's present box, so the ground the panel has just left
    // is updated too.
    if (s.panel) CopyBand(Clip({kBandLeft, s.panel->m_rect.top, 640, s.panel->m_rect.bottom}, screen));
    // The gear has its own copy because its box need not lie within the panel's strip.
    if (s.gear) CopyBand(Clip(s.gear->m_rect, screen));
    return 1;
}

// Returns 0 when no slide is running or another screen is up, which tells the caller that nothing
// was drawn here.
int32_t RefreshCustomizeScreen() {
    const int32_t state = GetShellState();
    if ((state == kShellCustomize || state == kShellNetworkCustomize) && gPanelSliding)
        return RedrawCustomizePanel();
    return 0;
}
