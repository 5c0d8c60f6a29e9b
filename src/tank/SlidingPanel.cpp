/*
 * Keeps a column of buttons whose rectangle slides between a rest position and a raised one. Open
 * and Close only set flags and a start time; Slide then moves the rectangle on each call. The
 * buttons do not move with it until LayOutButtons runs, and that also forgets the hovered button,
 * so Hover has to come after it and before Draw.
 */
#include "tank/SlidingPanel.h"

#include <algorithm>
#include <memory>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideServices.h"
#include "tank/ScreenPointers.h"

namespace {

constexpr int32_t kSlidePerTick = 12;
constexpr int32_t kButtonHeight = 12;
constexpr int32_t kPanelFaceColour = 100;
constexpr int32_t kLightColour = 246;
constexpr int32_t kPointerColour = 169;
constexpr int32_t kTooltipRise = 6; // tooltips sit this far above the column's top
// The pointer is held a pixel inside the sides and between these rows of the open column.
constexpr int32_t kPointerTopGap = 332;
constexpr int32_t kPointerBottom = 330;

} // namespace

void DrawPanelPointer(int32_t x, int32_t y) {
    DrawPointer(x, y, kPointerColour);
}

// Buttons take the callback when they are added, so Reset must come before Add.
void SlidingPanel::Reset(Choice choice) {
    m_buttons.Clear();
    m_choice = choice;
    m_open = m_closing = 0;
    m_hovered = -1;
}

int32_t SlidingPanel::Add(const char* label, const char* tooltip, int32_t param) {
    auto button = std::make_unique<PushHotSpot>(0, 0, 0, 0, nullptr, m_choice, label);
    button->SetReleaseParameter(param);
    if (tooltip && tooltip[0]) button->SetTooltip(tooltip);
    // The list takes the button over; when it refuses, the layout stays as it was.
    if (!m_buttons.Add(std::move(button))) return 0;
    LayOutButtons();
    return 1;
}

HudRect SlidingPanel::ButtonRect(int32_t k) const {
    HudRect r{};
    Button(k).GetRect(&r.left, &r.bottom, &r.right, &r.top);
    return r;
}

void SlidingPanel::Place(int32_t left, int32_t right) {
    m_rect.left = left;
    m_rect.right = right;
    if (!m_closing) {
        m_rect.top = kPanelRestTop;
        m_rect.bottom = kPanelRestTop + Height();
    }
    LayOutButtons();
}

void SlidingPanel::Open(int32_t now) {
    // Place runs while m_closing still has its old value, so a column reopened halfway down rises
    // from where it is instead of jumping to rest.
    Place(m_rect.left, m_rect.right);
    m_open = 1;
    m_closing = 0;
    m_slideStart = now;
}

void SlidingPanel::Close(int32_t now) {
    m_closing = 1;
    m_open = 0;
    m_slideStart = now;
}

void SlidingPanel::ClampPointer(int32_t* x, int32_t* y, int32_t* dx, int32_t* dy) const {
    *dx = *dy = 0;
    // The limits come from the full height, not the current top, so they hold for the raised
    // column even while it slides. With three buttons the height is 42 and the smallest y is 290,
    // one below the raised top of 289. An x four left of the column gives dx -5.
    const int32_t height = Height();
    if (*x < m_rect.left + 1) {
        *dx = *x - m_rect.left - 1;
        *x = m_rect.left + 1;
    } else if (*x > m_rect.right - 1) {
        *dx = *x - m_rect.right + 1;
        *x = m_rect.right - 1;
    }
    if (*y < kPointerTopGap - height) {
        *dy = *y + height - kPointerTopGap;
        *y = kPointerTopGap - height;
    } else if (*y > kPointerBottom) {
        *dy = *y - kPointerBottom;
        *y = kPointerBottom;
    }
}

int32_t SlidingPanel::Press(int32_t x, int32_t y) {
    return m_buttons.Press(x, y) ? 1 : 0;
}

int32_t SlidingPanel::Release(int32_t x, int32_t y) {
    return m_buttons.Release(x, y) ? 1 : 0;
}

void SlidingPanel::ClearPressed() {
    m_buttons.ClearButtonStates();
}

void SlidingPanel::Slide(int32_t now) {
    const int32_t height = Height();
    // The step counts from the start of the slide but is added to the current top, so the motion
    // speeds up. Called once a tick with three buttons, the top goes 331, 319, 295 and then stops
    // at 289.
    const int32_t step = kSlidePerTick * (now - m_slideStart);
    if (m_closing) {
        m_rect.top += step;
        m_rect.bottom = m_rect.top + height;
        if (m_rect.top >= kPanelRestTop) m_closing = 0;
    } else if (m_open && m_rect.top > kPanelRestTop - height) {
        m_rect.top = std::max(kPanelRestTop - height, m_rect.top - step);
        m_rect.bottom = m_rect.top + height;
    }
}

void SlidingPanel::LayOutButtons() {
    // Button 0 covers top + 1 to top + 13 and button 1 starts at top + 15.
    for (int32_t k = 0; k < Count(); ++k) {
        const int32_t top = m_rect.top + 1 + kPanelRowHeight * k;
        Button(k).SetRect(m_rect.left + 1, top + kButtonHeight, m_rect.right - 1, top);
    }
    m_hovered = -1;
}

void SlidingPanel::Hover(int32_t x, int32_t y) {
    // Every button is tested, not only up to the first the pointer enters, so a button the pointer
    // has left forgets its rest and never shows its tooltip beside the new one's.
    m_hovered = -1;
    for (int32_t k = 0; k < Count(); ++k) {
        Button(k).HoverTest(x, y);
        if (Button(k).Inside(x, y)) m_hovered = k;
    }
}

void SlidingPanel::Draw() {
    FillRectInClip(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, kPanelFaceColour);
    m_buttons.SetTooltipPosition(m_rect.left + 1, m_rect.top - kTooltipRise);
    m_buttons.Draw();
    if (m_hovered >= 0) {
        const HudRect r = ButtonRect(m_hovered);
        // The frame lies one pixel outside the button, in the gap between rows.
        GlideDrawFrame2D(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kLightColour);
    }
}
