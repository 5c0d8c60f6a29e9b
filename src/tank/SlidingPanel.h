#pragma once
#include <cstdint>
#include <vector>

#include "tank/HudLayout.h"

// A column of labelled push buttons that slides up out of the HUD at the lower right, follows the
// in-game pointer while it is up and slides back down: the weapon panel and the call-in menu.
// The column's rectangle is the HUD layout's record, so the screen layout and the panel agree.

constexpr int32_t kPanelRestTop = 331;  // the top of a closed column, under the HUD strip
constexpr int32_t kPanelRowHeight = 14; // one button and its gap
constexpr int32_t kPanelMaxButtons = 256;

struct PanelButton {
    HudRect rect;
    char label[64];
    int32_t labelWidth;
    char tooltip[64];
    int32_t tooltipWidth;
    int32_t pressed;
    uint32_t hoverStart; // milliseconds when the pointer came in, 0 while it is outside
    int32_t param;       // what the choice is told
};

class SlidingPanel {
public:
    using Choice = void (*)(int32_t param);
    explicit SlidingPanel(HudRect& rect) : m_rect(rect) {}

    // Empties the column and clears its flags; a choice calls back with the button's parameter.
    void Reset(Choice choice);
    // 0 when the column is full: the button is then not added.
    int32_t Add(const char* label, const char* tooltip, int32_t param);
    int32_t Count() const { return static_cast<int32_t>(m_buttons.size()); }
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
    void Hover(int32_t x, int32_t y, uint32_t nowMs);
    // The column's face, tooltips, buttons and the hovered button's frame, clipped to the current
    // clip rectangle.
    void Draw(uint32_t nowMs) const;

    HudRect& m_rect;
    std::vector<PanelButton> m_buttons;
    Choice m_choice = nullptr;
    int32_t m_open = 0;
    int32_t m_closing = 0;
    int32_t m_slideStart = 0;
    int32_t m_hovered = -1;
};

// The in-game pointer as a small cross.
void DrawPanelPointer(int32_t x, int32_t y);
// The rectangle's pixels x0..x1, y0..y1 inside the clip rectangle.
void FillRectInClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
