#include "tank/SlidingPanel.h"

#include <algorithm>
#include <cstring>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideServices.h"

namespace {

constexpr int32_t kSlidePerTick = 12;
constexpr int32_t kButtonHeight = 12;
constexpr int32_t kPanelFaceColour = 100;
constexpr int32_t kButtonFaceColour = 110;
constexpr int32_t kLightColour = 246;
constexpr int32_t kShadeColour = 105;
constexpr int32_t kPointerColour = 169;
constexpr uint32_t kTooltipDelayMs = 100;
// The pointer is held a pixel inside the sides and between these rows of the open column.
constexpr int32_t kPointerTopGap = 332;
constexpr int32_t kPointerBottom = 330;

bool Inside(const HudRect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void CopyText(char (&to)[64], const char* from) {
    std::strncpy(to, from ? from : "", sizeof to - 1);
    to[sizeof to - 1] = 0;
}

int32_t Width(const char* text) {
    return text[0] ? MeasureText("%s", text) : 0;
}

void DrawButton(const PanelButton& b) {
    const int32_t l = b.rect.left, t = b.rect.top, r = b.rect.right, bt = b.rect.bottom;
    FillRectInClip(l + 1, t + 1, r - 1, bt - 1, kButtonFaceColour);
    if (!b.pressed) {
        FillRectInClip(l + 2, t, r, t + 1, kLightColour);
        FillRectInClip(r - 1, t + 2, r, bt - 2, kLightColour);
        FillRectInClip(l, t, l + 1, bt, kShadeColour);
        FillRectInClip(l + 2, bt - 1, r, bt, kShadeColour);
        FillRectInClip(l + 1, t, l + 1, t, kLightColour);
        FillRectInClip(r, bt - 1, r, bt - 1, kLightColour);
    } else {
        FillRectInClip(l, t, r, t + 1, kShadeColour);
        FillRectInClip(r - 1, t + 2, r, bt, kShadeColour);
        FillRectInClip(l, t + 2, l + 1, bt, kLightColour);
        FillRectInClip(l + 2, bt - 1, r - 2, bt, kLightColour);
        FillRectInClip(l, t + 1, l, t + 1, kLightColour);
        FillRectInClip(r - 1, bt, r - 1, bt, kLightColour);
    }
    if (b.labelWidth != 0) {
        const int32_t x = l + (r - b.labelWidth - l) / 2;
        const int32_t y = (t + bt - 6) / 2;
        SetTextColor(static_cast<uint8_t>(b.pressed ? kLightColour : kShadeColour));
        if (b.pressed)
            PrintTextAt(x, y + 2, "%s", b.label);
        else
            PrintTextAt(x + 1, y + 1, "%s", b.label);
    }
}

} // namespace

void FillRectInClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    x0 = std::max(x0, gClipLeft);
    y0 = std::max(y0, gClipTop);
    x1 = std::min(x1, gClipRight - 1);
    y1 = std::min(y1, gClipBottom - 1);
    if (x0 > x1 || y0 > y1) return;
    GlideFillRect2D(x0, y0, x1, y1, colour);
}

void DrawPanelPointer(int32_t x, int32_t y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    GlideDrawLine2D(fx - 3, fy, fx + 3, fy, kPointerColour);
    GlideDrawLine2D(fx, fy - 3, fx, fy + 3, kPointerColour);
}

void SlidingPanel::Reset(Choice choice) {
    m_buttons.clear();
    m_choice = choice;
    m_open = m_closing = 0;
    m_hovered = -1;
}

int32_t SlidingPanel::Add(const char* label, const char* tooltip, int32_t param) {
    if (Count() >= kPanelMaxButtons) return 0;
    PanelButton b{};
    CopyText(b.label, label);
    CopyText(b.tooltip, tooltip);
    b.labelWidth = Width(b.label);
    b.tooltipWidth = Width(b.tooltip);
    b.param = param;
    m_buttons.push_back(b);
    return 1;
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
    for (PanelButton& b : m_buttons) {
        b.pressed = Inside(b.rect, x, y);
        if (b.pressed) return 1;
    }
    return 0;
}

int32_t SlidingPanel::Release(int32_t x, int32_t y) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        PanelButton& b = m_buttons[i];
        if (!b.pressed) continue;
        b.pressed = 0;
        if (Inside(b.rect, x, y) && m_choice) m_choice(b.param);
        return 1;
    }
    return 0;
}

void SlidingPanel::ClearPressed() {
    for (PanelButton& b : m_buttons) b.pressed = 0;
}

void SlidingPanel::Slide(int32_t now) {
    const int32_t height = Height();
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
    for (int32_t k = 0; k < Count(); ++k) {
        HudRect& r = m_buttons[k].rect;
        r.left = m_rect.left + 1;
        r.right = m_rect.right - 1;
        r.top = m_rect.top + 1 + kPanelRowHeight * k;
        r.bottom = r.top + kButtonHeight;
    }
    m_hovered = -1;
}

void SlidingPanel::Hover(int32_t x, int32_t y, uint32_t nowMs) {
    m_hovered = -1;
    for (int32_t k = 0; k < Count(); ++k) {
        PanelButton& b = m_buttons[k];
        if (Inside(b.rect, x, y)) {
            if (b.hoverStart == 0) b.hoverStart = std::max<uint32_t>(nowMs, 1);
            m_hovered = k;
        } else {
            b.hoverStart = 0;
        }
    }
}

void SlidingPanel::Draw(uint32_t nowMs) const {
    FillRectInClip(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, kPanelFaceColour);
    for (const PanelButton& b : m_buttons) DrawButton(b);
    // The tooltip of the button the pointer has rested on, above the column's top.
    for (const PanelButton& b : m_buttons)
        if (b.tooltipWidth != 0 && b.hoverStart != 0 && nowMs >= b.hoverStart + kTooltipDelayMs) {
            SetTextColor(static_cast<uint8_t>(kLightColour));
            PrintTextAt(m_rect.left + 1, m_rect.top - 6, "%s", b.tooltip);
        }
    if (m_hovered >= 0) {
        const HudRect& r = m_buttons[m_hovered].rect;
        GlideDrawFrame2D(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kLightColour);
    }
}
