#pragma once
#include <cstdint>

#include "tank/HotSpotList.h"
#include "tank/HudLayout.h"

// A column of labelled push buttons that slides up out of the HUD at the lower right, follows the
// in-game pointer while it is up and slides back down: the weapon panel and the call-in menu.
// The column's rectangle is the HUD layout's record, so the screen layout and the panel agree.
// The buttons are the in-mission push buttons, in a button list that owns them.

constexpr int32_t kPanelRestTop = 331;  // the top of a closed column, under the HUD strip
constexpr int32_t kPanelRowHeight = 14; // one button and its gap
constexpr int32_t kPanelMaxButtons = kHotSpotListLimit;

class SlidingPanel {
public:
    using Choice = HotSpotCallback;
    explicit SlidingPanel(HudRect& rect) : m_rect(rect) {}

    // Empties the column and clears its flags; a choice calls back with the button's parameter.
    void Reset(Choice choice);
    // 0 when the column is full: the button is then not added. A release inside a button calls the
    // choice with its parameter.
    int32_t Add(const char* label, const char* tooltip, int32_t param);
    int32_t Count() const { return m_buttons.Count(); }
    HotSpot& Button(int32_t k) const { return *m_buttons.At(k); }
    HudRect ButtonRect(int32_t k) const;
    int32_t Height() const { return kPanelRowHeight * Count(); }

    // Left and right, and unless the column is sliding away the rest top; the buttons follow.
    void Place(int32_t left, int32_t right);
    void Open(int32_t now);
    void Close(int32_t now);
    // Pulls the pointer inside the open column and reports how far it was outside.
    void ClampPointer(int32_t* x, int32_t* y, int32_t* dx, int32_t* dy) const;
    // 1 when a button took the press or the release.
    int32_t Press(int32_t x, int32_t y);
    int32_t Release(int32_t x, int32_t y);
    void ClearPressed();

    // One frame's slide, faster the longer it has run; the closing flag goes off once the column
    // is down.
    void Slide(int32_t now);
    void LayOutButtons();
    // The hovered index and each button's hover start.
    void Hover(int32_t x, int32_t y);
    // The column's face, the buttons with their tooltips above the column and the hovered button's
    // frame, clipped to the current clip rectangle.
    void Draw();

    HudRect& m_rect;
    HotSpotList m_buttons;
    Choice m_choice = nullptr;
    int32_t m_open = 0;
    int32_t m_closing = 0;
    int32_t m_slideStart = 0;
    int32_t m_hovered = -1;
};

// The in-game pointer over an open column: the arrow in its colour.
void DrawPanelPointer(int32_t x, int32_t y);
