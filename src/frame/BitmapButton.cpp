/*
 * Builds the front end's buttons and turns mouse input into messages or callbacks. Constructors
 * obtain the pictures first, by sharing, loading or rendering a caption, and then store the
 * actions. Activate registers the mouse regions through which input arrives; Control's handlers or
 * the toggle overrides update m_state, and Report delivers the action last. Toggles act on the
 * press of the mouse instead of its release, and radio buttons add a group broadcast inside
 * SetState, so every route that latches one also lets its group go.
 */
#include "frame/BitmapButton.h"

#include <algorithm>
#include <cstdio>

#include "frame/EventDispatcher.h"
#include "frame/InputRouting.h"
#include "frame/KeyNavList.h"
#include "frame/Picture.h"
#include "frame/TextLabel.h"
#include "platform/display2d/Surface8.h"

namespace {

// Text colour as red, green and blue, plus the background value handed to TextLabel as its last
// argument.
struct Ink {
    int32_t red, green, blue, background;
};
// One ink for each text picture of a button. There is none for the disabled state, since text
// buttons get no disabled picture.
struct Scheme {
    Ink normal, rollover, pressed;
};
constexpr Ink kOlive{148, 156, 82, 0}, kGreen{0, 255, 0, 0}, kDark{44, 83, 28, 0};
// Indexed by the scheme number. In scheme 3, for example, the text turns from dark to green on
// roll-over, and pressing restores the dark text but changes the background value from 0 to 3.
// Scheme 6 uses the same ink for all three states.
constexpr Scheme kSchemes[kButtonSchemes] = {
    {kOlive, kGreen, kOlive},
    {kOlive, kGreen, kOlive},
    {{20, 20, 20, 0}, kGreen, kGreen},
    {kDark, kGreen, {44, 83, 28, 3}},
    {kGreen, kGreen, {0, 0, 0, 246}},
    {{148, 156, 82, 248}, {0, 255, 0, 248}, {148, 156, 82, 248}},
    {kDark, kDark, kDark},
    {kDark, kGreen, {44, 83, 28, 47}},
};
constexpr int32_t kUnderlinedScheme = 6;
constexpr uint8_t kUnderlineColour = 54;

} // namespace

// Makes a button without pictures or actions, for a derived class that can only build them once
// its own members exist, as CaptionButton does.
BitmapButton::BitmapButton(int32_t id) : Control(id) {}

// The caller keeps ownership of these pictures and must keep them alive as long as the button uses
// them. The constructors that take names or a caption create pictures the button owns.
BitmapButton::BitmapButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed,
                           Picture* disabled, ButtonCallback up, int32_t upParam, ButtonCallback down,
                           int32_t downParam, ButtonCallback tick)
    : Control(id) {
    SetPictures(normal, rollover, pressed, disabled);
    SetCallbacks(up, upParam, down, downParam, tick);
}

BitmapButton::BitmapButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed,
                           Picture* disabled, int32_t receiver, int32_t upMessage, int32_t upParam,
                           int32_t downMessage, int32_t downParam)
    : Control(id) {
    SetPictures(normal, rollover, pressed, disabled);
    SetMessages(receiver, upMessage, upParam, downMessage, downParam);
}

BitmapButton::BitmapButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                           const char* disabled, ButtonCallback up, int32_t upParam, ButtonCallback down,
                           int32_t downParam, ButtonCallback tick)
    : Control(id) {
    LoadPictures(normal, rollover, pressed, disabled);
    SetCallbacks(up, upParam, down, downParam, tick);
}

BitmapButton::BitmapButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                           const char* disabled, int32_t receiver, int32_t upMessage, int32_t upParam,
                           int32_t downMessage, int32_t downParam)
    : Control(id) {
    LoadPictures(normal, rollover, pressed, disabled);
    SetMessages(receiver, upMessage, upParam, downMessage, downParam);
}

BitmapButton::BitmapButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                           int32_t height, int32_t textX, int32_t textY, int32_t receiver, int32_t upMessage,
                           int32_t upParam, int32_t downMessage, int32_t downParam)
    : Control(id) {
    BuildTextPictures(font, caption, scheme, width, height, textX, textY);
    SetMessages(receiver, upMessage, upParam, downMessage, downParam);
}

BitmapButton::BitmapButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                           int32_t height, int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam,
                           ButtonCallback down, int32_t downParam, ButtonCallback tick)
    : Control(id) {
    BuildTextPictures(font, caption, scheme, width, height, textX, textY);
    SetCallbacks(up, upParam, down, downParam, tick);
}

BitmapButton::~BitmapButton() {
    DeletePictures();
}

// Owned pictures are deleted, shared ones only forgotten. m_base needs no delete of its own
// because it is an alias of m_normal. Clearing the pointers lets a setter or the destructor call
// this again without deleting twice.
void BitmapButton::DeletePictures() {
    if (!m_sharedPictures) {
        delete m_normal;
        delete m_rollover;
        delete m_pressed;
        delete m_disabled;
    }
    m_normal = m_rollover = m_pressed = m_disabled = m_base = nullptr;
}

// Takes only the size of the normal picture and puts the button at 0, 0: a picture at (5, 5, 69,
// 37) gives (0, 0, 64, 32). Any earlier position is lost, so the button has to be moved into place
// after its pictures change. Without a normal picture the button has no area.
void BitmapButton::SizeByNormal() {
    m_base = m_normal;
    const int32_t width = m_normal ? m_normal->m_rect.right - m_normal->m_rect.left : 0;
    const int32_t height = m_normal ? m_normal->m_rect.bottom - m_normal->m_rect.top : 0;
    m_rect = m_repaintRect = {0, 0, width, height};
}

// The old pictures go first, while m_sharedPictures still describes them; setting the flag earlier
// would leave owned ones undeleted. For the same reason the arguments must not be pictures this
// button owns.
void BitmapButton::SetPictures(Picture* normal, Picture* rollover, Picture* pressed, Picture* disabled) {
    DeletePictures();
    m_normal = normal;
    m_rollover = rollover;
    m_pressed = pressed;
    m_disabled = disabled;
    m_sharedPictures = 1;
    SizeByNormal();
}

// A null name leaves that picture null. Each name gets its own Picture, even when two names are
// equal, so DeletePictures can delete all four separately.
void BitmapButton::LoadPictures(const char* normal, const char* rollover, const char* pressed,
                                const char* disabled) {
    DeletePictures();
    m_sharedPictures = 0;
    auto load = [](const char* name) -> Picture* { return name ? new Picture(name) : nullptr; };
    m_normal = load(normal);
    m_rollover = load(rollover);
    m_pressed = load(pressed);
    m_disabled = load(disabled);
    SizeByNormal();
}

// Renders the caption once for each of the three states and leaves m_disabled null. A width of -1
// drops the text offsets, and an unknown scheme falls back to 0.
void BitmapButton::BuildTextPictures(int32_t font, const char* caption, int32_t scheme, int32_t width,
                                     int32_t height, int32_t textX, int32_t textY) {
    DeletePictures();
    m_sharedPictures = 0;
    if (scheme < 0 || scheme >= kButtonSchemes) scheme = 0; // the screens use 0 to 7
    if (width == -1) textX = textY = 0;
    const Scheme& s = kSchemes[scheme];
    auto label = [&](const Ink& ink) -> Picture* {
        auto* l = new TextLabel(caption, ink.red, ink.green, ink.blue, font, width, height, textX, textY,
                                ink.background);
        if (l && l->m_surface && scheme == kUnderlinedScheme) {
            const int32_t right = l->m_surface->Width(), bottom = l->m_surface->Height();
            // The bar starts 10 pixels in and is 4 high, ending 4 above the bottom: a 200 by 30
            // label gets (10, 22, 200, 26). Clamping at 0 keeps it inside a low label, and the
            // test below skips it when nothing is left, as with a height of 4 or a width of 10.
            plat::Rect line{10, std::max(0, bottom - 8), right, std::max(0, bottom - 4)};
            if (line.left < line.right && line.top < line.bottom) l->m_surface->Fill(&line, kUnderlineColour);
        }
        return l;
    };
    m_normal = label(s.normal);
    m_rollover = label(s.rollover);
    m_pressed = label(s.pressed);
    SizeByNormal();
}

// Does not clear the messages, and Report prefers a message over a callback. On a button that
// already has messages, these callbacks run only for an action whose message is kNoMessage.
void BitmapButton::SetCallbacks(ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                                ButtonCallback tick) {
    m_upCallback = up;
    m_upParam = upParam;
    m_downCallback = down;
    m_downParam = downParam;
    m_tickCallback = tick;
}

// Passing kNoMessage for an action hands it back to its callback, if one is set. The parameters
// are shared with SetCallbacks, so the last call decides them.
void BitmapButton::SetMessages(int32_t receiver, int32_t upMessage, int32_t upParam, int32_t downMessage,
                               int32_t downParam) {
    m_receiver = receiver;
    m_upMessage = upMessage;
    m_upParam = upParam;
    m_downMessage = downMessage;
    m_downParam = downParam;
}

// Reaches only the pictures present now and stores nothing, so it has to be repeated after the
// pictures are replaced. Shared pictures change for every button that uses them.
void BitmapButton::SetTransparency(int32_t mode) {
    for (Picture* p : {m_normal, m_rollover, m_pressed, m_disabled})
        if (p) p->SetTransparency(mode);
}

// Moves all the pictures, not just the one on show, so a change of state needs no move. With
// shared pictures this also pulls them away from the other buttons that use them.
void BitmapButton::FollowPictures() {
    for (Picture* p : {m_normal, m_rollover, m_pressed, m_disabled})
        if (p) p->MoveTo(m_rect.left, m_rect.top, m_depth);
}

// The element moves first because the pictures are then placed from m_rect and m_depth.
int32_t BitmapButton::MoveBy(int32_t dx, int32_t dy, int32_t ddepth) {
    ScreenElement::MoveBy(dx, dy, ddepth);
    FollowPictures();
    return 1;
}

int32_t BitmapButton::MoveTo(int32_t x, int32_t y, int32_t depth) {
    ScreenElement::MoveTo(x, y, depth);
    FollowPictures();
    return 1;
}

// A message wins over a callback. The result is the dispatcher's for a message, or 0 without a
// dispatcher; otherwise it is 1, whether or not a callback ran, and the callback's own result is
// dropped.
int32_t BitmapButton::Report(int32_t message, ButtonCallback callback, int32_t event, int32_t param) {
    if (message != kNoMessage) return gDispatcher ? gDispatcher->Send(m_receiver, message, param) : 0;
    if (callback) callback(this, event, param);
    return 1;
}

int32_t BitmapButton::ReportRelease() {
    return Report(m_upMessage, m_upCallback, kEventButtonUp, m_upParam);
}

int32_t BitmapButton::ReportPress() {
    return Report(m_downMessage, m_downCallback, kEventButtonDown, m_downParam);
}

int32_t BitmapButton::OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    if (!Control::OnLButtonUp(x, y, keys, param)) return 0;
    // The report may close the screen and delete this button: nothing of it is touched after.
    return ReportRelease();
}

// The press is reported only when Control accepts it. As with the release, the report is the last
// step.
int32_t BitmapButton::OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    if (!Control::OnLButtonDown(x, y, keys, param)) return 0;
    return ReportPress();
}

// Undoes the shift made by Disable. The sign of the left edge shows whether the button is parked:
// one at 120 waits at -880 and comes back to 120, and a second Enable leaves it there.
int32_t BitmapButton::Enable(int32_t ignored) {
    if (m_rect.left < 0) MoveBy(kDisabledShift, 0, 0);
    return Control::Enable(ignored);
}

// Moves only a button whose left edge is positive, so disabling one already parked at -880 does
// not push it further out.
int32_t BitmapButton::Disable(int32_t ignored) {
    if (m_rect.left > 0) MoveBy(-kDisabledShift, 0, 0);
    return Control::Disable(ignored);
}

// Passes the button-down event with parameter 0, so a function used for both press and tick cannot
// tell them apart by the event.
int32_t BitmapButton::OnTick(int32_t) {
    if (m_tickCallback) m_tickCallback(this, kEventButtonDown, 0);
    return 1;
}

// Sets m_active itself, and the check at the top keeps a second call from registering everything
// twice. The tick method is added only if a tick callback is set by now; one set later waits for
// the next activation.
int32_t BitmapButton::Activate() {
    if (m_active) return 1;
    if (gKeyNavList) gKeyNavList->Add(this);
    m_active = 1;
    // The handlers are virtual, so naming Control's version still calls the override of the actual
    // class, such as ToggleButton's.
    AddRegion(kEventButtonUp, &Control::OnLButtonUp);
    AddRegion(kEventButtonDown, &Control::OnLButtonDown);
    if (m_tickCallback && gDispatcher)
        gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&BitmapButton::OnTick), 0);
    // Without a roll-over picture the mouse never rolls over the button.
    if (m_rollover) {
        AddRegion(kEventPointerEnters, &Control::OnMouseEnter);
        AddRegion(kEventPointerLeaves, &Control::OnMouseLeave);
    }
    return 1;
}

// Only the normal picture is asked. The cast fails for a plain picture, which gives null, as does
// a null button or one without a normal picture.
const char* GetButtonText(const BitmapButton* button) {
    if (!button || !button->m_normal) return nullptr;
    auto* label = dynamic_cast<const TextLabel*>(button->m_normal);
    return label ? label->Text() : nullptr;
}

// Caption buttons

namespace {
// Keeps at most 643 characters plus the terminator and turns a null caption into an empty one.
void CopyCaption(char (&to)[kCaptionSize], const char* caption) {
    std::snprintf(to, sizeof to, "%s", caption ? caption : "");
}
} // namespace

// The base starts out empty because m_caption does not exist yet while the base is being
// constructed. The public constructors delegate here and then add only their actions.
CaptionButton::CaptionButton(int32_t id, int32_t font, const char* caption, const CaptionLayout& layout)
    : BitmapButton(id), m_font(font) {
    // The pictures show the kept caption, cut to the buffer like it.
    CopyCaption(m_caption, caption);
    BuildTextPictures(font, m_caption, layout.scheme, layout.width, layout.height, layout.textX,
                      layout.textY);
}

CaptionButton::CaptionButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                             int32_t height, int32_t textX, int32_t textY, int32_t receiver,
                             int32_t upMessage, int32_t upParam, int32_t downMessage, int32_t downParam)
    : CaptionButton(id, font, caption, {scheme, width, height, textX, textY}) {
    SetMessages(receiver, upMessage, upParam, downMessage, downParam);
}

CaptionButton::CaptionButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                             int32_t height, int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam,
                             ButtonCallback down, int32_t downParam, ButtonCallback tick)
    : CaptionButton(id, font, caption, {scheme, width, height, textX, textY}) {
    SetCallbacks(up, upParam, down, downParam, tick);
}

// Toggle buttons

ToggleButton::ToggleButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                           int32_t receiver, int32_t upMessage, int32_t upParam, int32_t downMessage,
                           int32_t downParam)
    : BitmapButton(id, normal, rollover, pressed, nullptr, receiver, upMessage, upParam, downMessage,
                   downParam) {}

// Like the other toggle constructors, passes no disabled picture.
ToggleButton::ToggleButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                           ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                           ButtonCallback tick)
    : BitmapButton(id, normal, rollover, pressed, nullptr, up, upParam, down, downParam, tick) {}

ToggleButton::ToggleButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed,
                           ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                           ButtonCallback tick)
    : BitmapButton(id, normal, rollover, pressed, nullptr, up, upParam, down, downParam, tick) {}

ToggleButton::ToggleButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                           int32_t height, int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam,
                           ButtonCallback down, int32_t downParam, ButtonCallback tick)
    : BitmapButton(id, font, caption, scheme, width, height, textX, textY, up, upParam, down, downParam,
                   tick) {}

int32_t ToggleButton::OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param) {
    if (m_state != kStatePressed) return Control::OnMouseEnter(x, y, keys, param);
    // A latched toggle keeps its look and stays quiet, but like any control it ends a capture that
    // another control left behind, unless the button is held in a drag from elsewhere.
    if (gButtonHeld && gCapturedControl != this) return 0;
    gCapturedControl = nullptr;
    Invalidate();
    return 1;
}

// A latched or disabled toggle keeps its state when the pointer goes; any other state returns to
// normal.
int32_t ToggleButton::OnMouseLeave(int32_t, int32_t, uint32_t, int32_t) {
    if (m_state == kStatePressed || m_state == kStateDisabled) return 0;
    m_state = kStateNormal;
    Invalidate();
    return 1;
}

// The click was already handled on the press, so the release is swallowed here and does not report
// a second time.
int32_t ToggleButton::OnLButtonUp(int32_t, int32_t, uint32_t, int32_t) {
    return 0;
}

// Press is virtual, so a radio button's own rule for a click applies here too.
int32_t ToggleButton::OnLButtonDown(int32_t, int32_t, uint32_t, int32_t) {
    return Press();
}

// Passing m_state as the starting state lets the latch work from roll-over as well as from normal,
// which SetDown would not do. The report comes last because its receiver may delete the button.
int32_t ToggleButton::Press() {
    if (m_state == kStateDisabled) return 0;
    if (m_state == kStatePressed)
        SetUp();
    else
        Latch(m_state, kStatePressed, 1);
    PlaySound(m_clickSound);
    return ReportRelease();
}

// SetState is virtual: for a radio button, latching down here also sends the group broadcast. The
// repaint is requested even when the state does not match.
void ToggleButton::Latch(int32_t from, int32_t to, int32_t down) {
    if (m_state == from) {
        SetState(to);
        m_down = down;
    }
    Invalidate();
}

// For setting the toggle from code: no sound and no report. It latches only from normal, so a
// rolled-over or disabled toggle stays as it is.
void ToggleButton::SetDown() {
    Latch(kStateNormal, kStatePressed, 1);
}

// Goes back to normal, not to roll-over, even if the pointer is still on the button. Does nothing
// but repaint unless the toggle is latched.
void ToggleButton::SetUp() {
    Latch(kStatePressed, kStateNormal, 0);
}

// Radio buttons

namespace {
// The parameter of both actions of a radio button made without any.
constexpr int32_t kNoRadioParam = -1;
} // namespace

RadioButton::RadioButton(int32_t id, int32_t group, const char* normal, const char* rollover,
                         const char* pressed, int32_t receiver, int32_t upMessage, int32_t upParam,
                         int32_t downMessage, int32_t downParam)
    : ToggleButton(id, normal, rollover, pressed, receiver, upMessage, upParam, downMessage, downParam),
      m_group(group) {}

RadioButton::RadioButton(int32_t id, int32_t group, const char* normal, const char* rollover,
                         const char* pressed, ButtonCallback up, ButtonCallback down, ButtonCallback tick)
    : ToggleButton(id, normal, rollover, pressed, up, kNoRadioParam, down, kNoRadioParam, tick),
      m_group(group) {}

RadioButton::RadioButton(int32_t id, int32_t group, Picture* normal, Picture* rollover, Picture* pressed,
                         ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                         ButtonCallback tick)
    : ToggleButton(id, normal, rollover, pressed, up, upParam, down, downParam, tick), m_group(group) {}

RadioButton::RadioButton(int32_t id, int32_t group, int32_t font, const char* caption, int32_t scheme,
                         int32_t width, int32_t height, int32_t textX, int32_t textY, ButtonCallback up,
                         int32_t upParam, ButtonCallback down, int32_t downParam, ButtonCallback tick)
    : ToggleButton(id, font, caption, scheme, width, height, textX, textY, up, upParam, down, downParam,
                   tick),
      m_group(group) {}

// The call names BitmapButton's MoveTo and passes the current position, so the button stays put
// and only its pictures are brought along before drawing.
int32_t RadioButton::Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) {
    // Shared pictures may have been moved by another button: bring them back under this one.
    BitmapButton::MoveTo(m_rect.left, m_rect.top, m_depth);
    return BitmapButton::Draw(target, unused0, unused1, clip);
}

// A click on the button already down returns 0 with no sound and no report, so a click cannot
// leave the group without a choice.
int32_t RadioButton::Press() {
    if (m_state == kStatePressed) return 0;
    return ToggleButton::Press();
}

// Pressing a button of group 3 sets its own m_group to -1, broadcasts 3 so that the others return
// to normal, then restores 3. Without the swap it would answer its own broadcast and let itself
// up. The number -1 therefore cannot serve as a real group: the swap would change nothing. Without
// a dispatcher the others stay as they are.
int32_t RadioButton::SetState(int32_t state) {
    m_state = state;
    Invalidate();
    if (state == kStatePressed && gDispatcher) {
        // Out of its own group while the others of the group hear that it lets go.
        const int32_t group = m_group;
        m_group = -1;
        gDispatcher->Broadcast(kRadioGroupMessage, group);
        m_group = group;
    }
    return 1;
}

// Setting the normal state sends no broadcast, so the answers to one press do not set off further
// rounds.
int32_t RadioButton::OnGroupMessage(int32_t group) {
    if (group == m_group) SetState(kStateNormal);
    return 1;
}

// The check has to come before the base call, which sets m_active and returns 1 either way;
// without it a repeated call would add the handler again. Until it is activated, the button does
// not hear its group.
int32_t RadioButton::Activate() {
    if (m_active) return 1;
    BitmapButton::Activate();
    // Deactivation drops every handler of the button, so each activation adds it again.
    if (gDispatcher)
        gDispatcher->AddHandler(this, kRadioGroupMessage,
                                static_cast<MessageMethod>(&RadioButton::OnGroupMessage));
    return 1;
}
