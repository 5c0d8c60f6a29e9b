/*
 * Draws rectangular screen buttons, tracks the pointer over them and calls their press and release
 * callbacks. A plain HotSpot stays down from a press inside it until the release, a ToggleHotSpot
 * flips on each press, and a SlidingHotSpot moves toward its place a little with each draw. Hover
 * tests stamp the time the pointer came in, and Draw shows the tooltip once that stamp is old
 * enough. Rectangles include their edges and y grows downward, so top is the smaller value.
 */
#include "tank/HotSpot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/TextCopy.h"
#include "platform/clock/Clock.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideServices.h"

namespace {

// Palette indices of the bevelled face. The face's own colour is the one the recoloured image
// copies change, so an image button can show a face of another colour.
constexpr uint8_t kFaceColour = 110;
constexpr uint8_t kRecolouredFace = 102;
constexpr uint8_t kLightColour = 246;
constexpr uint8_t kShadeColour = 105;
constexpr int32_t kTextHeight = 6;

// 320 x 200 layout against the 640 x 480 screen.
constexpr int32_t kSmallWidth = 320, kSmallHeight = 200, kWideWidth = 640, kWideHeight = 480;

uint32_t HoverClock() {
    const uint32_t now = plat::NowMs();
    return now != 0 ? now : 1; // 0 means "outside"
}

} // namespace

// The rectangle includes its last column and row while the clip's right and bottom lie one past
// the end, hence the - 1: with gClipRight at 640, an x1 of 700 becomes 639. A rectangle wholly
// outside draws nothing.
void FillRectInClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    x0 = std::max(x0, gClipLeft);
    y0 = std::max(y0, gClipTop);
    x1 = std::min(x1, gClipRight - 1);
    y1 = std::min(y1, gClipBottom - 1);
    if (x0 > x1 || y0 > y1) return;
    GlideFillRect2D(x0, y0, x1, y1, colour);
}

HotSpot::HotSpot(int32_t left, int32_t bottom, int32_t right, int32_t top, HotSpotCallback onPress,
                 HotSpotCallback onRelease, const char* label, const BitmapInfo* normal,
                 const BitmapInfo* pressed)
    : m_left(left), m_bottom(bottom), m_right(right), m_top(top), m_onPress(onPress), m_onRelease(onRelease) {
    if (label) {
        CopyTextInto(m_label, label);
        // The label goes in as an argument to "%s", so a percent sign in it is measured as text.
        m_labelWidth = MeasureText("%s", m_label);
    }
    // The pitch must cover the width, because the copy below reads a full width from each row. If
    // either image fails the test, neither is used and Draw falls back to the bevelled face.
    auto usable = [](const BitmapInfo* b) {
        return b && b->m_pixels && b->m_width > 0 && b->m_height > 0 && b->m_pitch >= b->m_width;
    };
    if (!usable(normal) || !usable(pressed)) return;
    const BitmapInfo* given[2] = {normal, pressed};
    for (int32_t i = 0; i < 2; ++i) {
        const BitmapInfo& source = *given[i];
        Image& copy = m_images[i];
        copy.width = source.m_width;
        copy.height = source.m_height;
        // The button owns its pixels from here on, so the given bitmaps needn't outlive the
        // constructor.
        copy.pixels.resize(static_cast<size_t>(copy.width) * copy.height);
        // The file keeps its rows bottom first and padded; the copy is upright and packed.
        for (int32_t row = 0; row < copy.height; ++row)
            std::memcpy(&copy.pixels[static_cast<size_t>(row) * copy.width],
                        source.m_pixels + static_cast<size_t>(copy.height - 1 - row) * source.m_pitch,
                        copy.width);
        Image& recoloured = m_images[kImageRecolouredNormal + i];
        recoloured = copy;
        for (uint8_t& p : recoloured.pixels)
            if (p == kFaceColour) p = kRecolouredFace;
    }
    m_hasImages = true;
}

bool HotSpot::Inside(int32_t x, int32_t y) const {
    return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom;
}

// Returns 1 once per visit, on the test that finds the pointer newly inside. Later tests inside
// return 0 and keep the first stamp, so the tooltip delay runs from the entry.
int32_t HotSpot::HoverTest(int32_t x, int32_t y) {
    if (!Inside(x, y)) {
        m_hoverStart = 0;
        return 0;
    }
    if (m_hoverStart != 0) return 0;
    m_hoverStart = HoverClock();
    return 1;
}

bool HotSpot::TooltipDue() const {
    // Read as the hover start was taken: at clock 0 the start is 1, and the plain clock would make
    // the rest seem to have lasted nearly fifty days.
    return m_tooltipWidth != 0 && m_enabled && m_hoverStart != 0 &&
           HoverClock() - m_hoverStart >= kTooltipDelayMs;
}

void HotSpot::Draw() {
    if (m_visible) {
        if (m_hasImages) {
            // Images lie in pairs, the given colours at 0 and 1 and the recoloured ones at 2 and
            // 3, with the pressed image second: a pressed button without its own colours takes 3.
            const Image& image = m_images[(m_ownColours ? 0 : 2) + (m_pressed ? 1 : 0)];
            BlitImageClipped(m_left, m_top, m_right, m_bottom, 0, image.width, image.height, 0, 0,
                             image.pixels.data());
        } else {
            const int32_t l = m_left, t = m_top, r = m_right, b = m_bottom;
            // The face goes down first and the two-pixel edges are laid over its rim. Raised, top
            // and right are light and left and bottom are shaded; pressed, the two colours change
            // places. The fills of a single pixel finish the corners where edges meet.
            FillRectInClip(l + 1, t + 1, r - 1, b - 1, kFaceColour);
            if (!m_pressed) {
                FillRectInClip(l + 2, t, r, t + 1, kLightColour);
                FillRectInClip(r - 1, t + 2, r, b - 2, kLightColour);
                FillRectInClip(l, t, l + 1, b, kShadeColour);
                FillRectInClip(l + 2, b - 1, r, b, kShadeColour);
                FillRectInClip(l + 1, t, l + 1, t, kLightColour);
                FillRectInClip(r, b - 1, r, b - 1, kLightColour);
            } else {
                FillRectInClip(l, t, r, t + 1, kShadeColour);
                FillRectInClip(r - 1, t + 2, r, b, kShadeColour);
                FillRectInClip(l, t + 2, l + 1, b, kLightColour);
                FillRectInClip(l + 2, b - 1, r - 2, b, kLightColour);
                FillRectInClip(l, t + 1, l, t + 1, kLightColour);
                FillRectInClip(r - 1, b, r - 1, b, kLightColour);
            }
        }
        if (m_labelWidth != 0) {
            // Centres the text: with left 10, right 110 and a width of 40, x is 10 + 60 / 2 = 40,
            // leaving 30 on both sides.
            const int32_t x = m_left + (m_right - m_labelWidth - m_left) / 2;
            const int32_t y = (m_top + m_bottom - kTextHeight) / 2;
            SetTextColor(m_pressed ? kLightColour : kShadeColour);
            // Pressing moves the label one pixel left and one down, along with the swapped bevel.
            DrawTextAt(m_pressed ? x : x + 1, m_pressed ? y + 2 : y + 1, m_label);
        }
    }
    // This stands outside the m_visible test, so an invisible hot spot can still show its tooltip.
    if (TooltipDue()) {
        SetTextColor(kLightColour);
        // Both coordinates at -1 mean no fixed place, and the text is centred on the button.
        if (m_tooltipX == -1 && m_tooltipY == -1)
            DrawTextAt((m_left + m_right - m_tooltipWidth) / 2, (m_top + m_bottom - 4) / 2, m_tooltip);
        else
            DrawTextAt(m_tooltipX, m_tooltipY, m_tooltip);
    }
}

int32_t HotSpot::PushPress(int32_t x, int32_t y) {
    if (!m_enabled) return 0;
    // A press elsewhere clears the state as well. It is set before the callback runs, so the
    // callback already finds the button down.
    m_pressed = Inside(x, y);
    if (m_pressed && m_onPress) m_onPress(m_pressParameter);
    return m_pressed;
}

// Returns 1 for a button that was down even if the pointer has left it, but then skips the
// callback, so dragging off cancels the action. m_enabled isn't tested, which lets a button
// disabled while held come up again.
int32_t HotSpot::PushRelease(int32_t x, int32_t y) {
    if (!m_pressed) return 0;
    m_pressed = 0;
    if (Inside(x, y) && m_onRelease) m_onRelease(m_releaseParameter);
    return 1;
}

void HotSpot::SetLabel(const char* label) {
    CopyTextInto(m_label, label);
}

void HotSpot::SetTooltip(const char* tooltip) {
    CopyTextInto(m_tooltip, tooltip);
    // An empty tooltip gets width 0, which is what TooltipDue takes as having none.
    m_tooltipWidth = m_tooltip[0] ? MeasureText("%s", m_tooltip) : 0;
}

void HotSpot::SetRect(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    m_left = left, m_bottom = bottom, m_right = right, m_top = top;
}

void HotSpot::GetRect(int32_t* left, int32_t* bottom, int32_t* right, int32_t* top) const {
    *left = m_left, *bottom = m_bottom, *right = m_right, *top = m_top;
}

void HotSpot::MoveBy(int32_t dx, int32_t dy) {
    m_left += dx, m_right += dx;
    m_top += dy, m_bottom += dy;
}

void HotSpot::Rescale(int32_t up) {
    // Multiplying before dividing keeps the precision, but the result is still cut to whole
    // pixels: a y of 7 goes up to 16 and comes back as 6.
    auto x = [up](int32_t v) { return up ? v * kWideWidth / kSmallWidth : v * kSmallWidth / kWideWidth; };
    auto y = [up](int32_t v) { return up ? v * kWideHeight / kSmallHeight : v * kSmallHeight / kWideHeight; };
    SetRect(x(m_left), y(m_bottom), x(m_right), y(m_top));
}

ToggleHotSpot::ToggleHotSpot(int32_t left, int32_t bottom, int32_t right, int32_t top,
                             HotSpotCallback onPress, HotSpotCallback onRelease, const char* label,
                             const BitmapInfo* normal, const BitmapInfo* pressed, int32_t initiallyPressed)
    : HotSpot(left, bottom, right, top, onPress, onRelease, label, normal, pressed) {
    // The starting state is set directly, so no callback runs for it.
    m_pressed = initiallyPressed;
}

// Unlike PushPress, a press outside leaves the state as it was. The callback runs on both flips
// and has to read the state to tell them apart.
int32_t ToggleHotSpot::Press(int32_t x, int32_t y) {
    if (!m_enabled || !Inside(x, y)) return 0;
    m_pressed = !m_pressed;
    if (m_onPress) m_onPress(m_pressParameter);
    return 1;
}

// The release doesn't change m_pressed; the toggle stays as the press left it.
int32_t ToggleHotSpot::Release(int32_t x, int32_t y) {
    if (!Inside(x, y)) return 0;
    if (m_onRelease) m_onRelease(m_releaseParameter);
    return 1;
}

int32_t SlidingHotSpot::HoverTest(int32_t x, int32_t y) {
    // Clearing the stamp while sliding restarts the tooltip delay once the button rests, and the
    // next test inside counts as a new entry.
    if (Moving()) {
        m_hoverStart = 0;
        return 0;
    }
    return HotSpot::HoverTest(x, y);
}

void SlidingHotSpot::Draw() {
    // The button is drawn where it stands and moved afterwards, so the step shows on the next
    // draw. Sliding goes on while it is invisible.
    HotSpot::Draw();
    auto step = [](int32_t& pending) {
        if (pending == 0) return 0;
        // A quarter of the remaining way, and at least 1, since 3 / 4 is 0 and would stall it
        // short of the goal. A pending 10 goes 2, 2 and then six steps of 1.
        const int32_t size = std::max(std::abs(pending) / 4, 1);
        const int32_t move = pending > 0 ? size : -size;
        pending -= move;
        return move;
    };
    const int32_t dx = step(m_pendingX);
    const int32_t dy = step(m_pendingY);
    MoveBy(dx, dy);
}

void SlidingHotSpot::FinishMove() {
    MoveBy(m_pendingX, m_pendingY);
    // Clearing what is left keeps the next Draw from moving the button past its goal.
    m_pendingX = m_pendingY = 0;
}
