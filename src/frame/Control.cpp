/*
 * Drives a control's state from mouse events and plays its sounds. Activate registers four regions
 * on the control's rectangle with the dispatcher; the handlers they call change m_state and ask
 * for a redraw through Invalidate. gCapturedControl remembers a control that the pointer left
 * while pressed, so dragging back in presses it again. Deactivate or the destructor takes the
 * regions away.
 */
#include "frame/Control.h"

#include "frame/ControlSounds.h"
#include "frame/EventDispatcher.h"
#include "frame/InputRouting.h"
#include "frame/Installed.h"
#include "frame/KeyNavList.h"

namespace {
constinit Installed<ControlSounds> gSounds;
} // namespace

void SetControlSounds(ControlSounds* sounds) {
    gSounds.Set(sounds);
}

Control::Control(int32_t id) : ScreenElement(id) {}

Control::~Control() {
    // Not through the virtual: a subclass's part is gone by now.
    if (m_active) {
        DropRegions();
        m_active = 0;
    }
}

bool Control::StrictlyInside(int32_t x, int32_t y) const {
    return m_rect.left < x && x < m_rect.right && m_rect.top < y && y < m_rect.bottom;
}

void Control::PlaySound(int32_t row) {
    if (row != kNoControlSound) gSounds.Get().Play(row);
}

int32_t Control::PlayLoopingSound(int32_t row, float volume, float pitch) {
    return gSounds.Get().PlayLooping(row, volume, pitch);
}

void Control::SetSoundPitch(int32_t row, float pitch, int32_t channel) {
    gSounds.Get().SetPitch(row, pitch, channel);
}

void Control::StopSound(int32_t row, int32_t channel) {
    gSounds.Get().Stop(row, channel);
}

void Control::SetSounds(int32_t rolloverSound, int32_t clickSound) {
    m_rolloverSound = rolloverSound;
    m_clickSound = clickSound;
}

// Returns 1 when the control took the event. A drag that began elsewhere returns before
// gCapturedControl is cleared, so the control pressed first can still get its pressed state back.
int32_t Control::OnMouseEnter(int32_t, int32_t, uint32_t, int32_t) {
    if (m_state == kStateDisabled) return 0;
    if (!gButtonHeld) {
        m_state = kStateRollover;
    } else if (gCapturedControl == this) {
        m_state = kStatePressed;
    } else {
        return 0; // dragged in from elsewhere: this control takes no part
    }
    gCapturedControl = nullptr;
    Invalidate();
    PlaySound(m_rolloverSound);
    return 1;
}

int32_t Control::OnMouseLeave(int32_t, int32_t, uint32_t, int32_t) {
    if (m_state == kStateDisabled) return 0;
    // Must come before the state is overwritten, as it is the only record that the press began
    // here.
    if (m_state == kStatePressed) gCapturedControl = this;
    m_state = kStateNormal;
    Invalidate();
    return 1;
}

// Only a pressed control clicks: dragging out has already set the state to normal, so that release
// returns 0.
int32_t Control::OnLButtonUp(int32_t x, int32_t y, uint32_t, int32_t) {
    if (m_state != kStatePressed) return 0;
    // The position picks only the new state; the click sounds either way. With left at 10, a
    // release at x = 10 gives normal and one at 11 can give rollover.
    m_state = StrictlyInside(x, y) ? kStateRollover : kStateNormal;
    Invalidate();
    PlaySound(m_clickSound);
    return 1;
}

int32_t Control::OnLButtonDown(int32_t, int32_t, uint32_t, int32_t) {
    if (m_state == kStateDisabled) return 0;
    m_state = kStatePressed;
    Invalidate();
    return 1;
}

// Unlike OnLButtonDown, this presses a disabled control too.
int32_t Control::Press(int32_t, int32_t, uint32_t, int32_t) {
    m_state = kStatePressed;
    return Invalidate();
}

int32_t Control::Choose(int32_t, int32_t, uint32_t, int32_t) {
    return 0;
}

int32_t Control::Enable(int32_t) {
    m_state = kStateNormal;
    Invalidate();
    return 1;
}

int32_t Control::Disable(int32_t) {
    m_state = kStateDisabled;
    Invalidate();
    return 1;
}

int32_t Control::SetState(int32_t state) {
    m_state = state;
    return Invalidate();
}

void Control::AddRegion(int32_t event, int32_t (Control::*method)(int32_t, int32_t, uint32_t, int32_t)) {
    if (gDispatcher) gDispatcher->AddMouseRegion(this, &m_rect, event, static_cast<MouseMethod>(method), 0);
}

// The dispatcher must exist by now: without one AddRegion adds nothing, yet the control counts as
// active and a second call returns early.
int32_t Control::Activate() {
    if (m_active) return 1;
    m_active = 1;
    // Each region calls through the virtual table, so a subclass's handler answers.
    AddRegion(kEventButtonUp, &Control::OnLButtonUp);
    AddRegion(kEventButtonDown, &Control::OnLButtonDown);
    AddRegion(kEventPointerEnters, &Control::OnMouseEnter);
    AddRegion(kEventPointerLeaves, &Control::OnMouseLeave);
    return 1;
}

void Control::DropRegions() {
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    if (gKeyNavList) gKeyNavList->Remove(this);
}

int32_t Control::Deactivate() {
    if (!m_active) return 1;
    DropRegions();
    m_active = 0;
    return 1;
}
