#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenElement.h"

// States of a control, in the order its pictures are kept.
enum ControlState : int32_t {
    kStateNormal = 0,
    kStateRollover = 1,
    kStatePressed = 2,
    kStateDisabled = 3,
};

// The mouse events a control's regions answer (the window message numbers).
enum MouseEvent : int32_t {
    kEventMouseMove = 512,
    kEventButtonDown = 513,
    kEventButtonUp = 514,
    kEventPointerEnters = 522,
    kEventPointerLeaves = 523,
};

constexpr int32_t kNoControlSound = -1; // a control that makes no sound

// A screen element that answers the mouse: four states, driven by the dispatcher's mouse regions on
// its own rectangle, and a sound for the roll-over and one for the click.
class Control : public ScreenElement {
public:
    explicit Control(int32_t id);
    ~Control() override;

    virtual int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t Press(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t Choose(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t Enable(int32_t ignored);
    virtual int32_t Disable(int32_t ignored);
    virtual int32_t SetState(int32_t state);
    virtual int32_t Activate();
    virtual int32_t Deactivate();

    GAME_HEAP_OPERATORS

    void SetSounds(int32_t rolloverSound, int32_t clickSound);

    int32_t m_state = kStateNormal;
    int32_t m_active = 0;
    Control* m_nextItem = nullptr; // the next item when the control sits in a list box
    int32_t m_rolloverSound = kNoControlSound;
    int32_t m_clickSound = kNoControlSound;

protected:
    // Strictly inside the rectangle: a release on the left or top edge pixel counts as outside.
    bool StrictlyInside(int32_t x, int32_t y) const;
    static void PlaySound(int32_t row);
    // A looping sound at a pitch factor, forced onto a channel; the channel it took.
    static int32_t PlayLoopingSound(int32_t row, float volume, float pitch);
    static void SetSoundPitch(int32_t row, float pitch, int32_t channel);
    static void StopSound(int32_t row, int32_t channel);
    // Registers the dispatcher's region for one event on this control's rectangle.
    void AddRegion(int32_t event, int32_t (Control::*method)(int32_t, int32_t, uint32_t, int32_t));
    // The dispatcher forgets the control, and the keyboard list too.
    void DropRegions();
};
