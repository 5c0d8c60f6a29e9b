/*
 * Keeps a handle picture on a track and turns its place into a fraction. UpdateHandle goes from
 * m_position to m_handleRect; a drag goes the other way, from the pointer to both. Activate
 * registers the handle for a press, OnGrab starts the drag, and OnDragMove and OnDragEnd follow
 * it. The owner hears of each stage through an optional callback.
 */
#include "frame/Slider.h"

#include "frame/EventDispatcher.h"
#include "frame/HandleDrag.h"
#include "frame/Picture.h"

namespace {

constexpr int32_t kHandleKey = 254;

// Puts a handle of `size` pixels at `wanted` on the track from `start` to `end` (both inclusive),
// kept inside it; gives its leading and trailing edges and the fraction of the travel it stands at.
float PlaceOnTrack(int32_t wanted, int32_t start, int32_t end, int32_t size, int32_t* lead, int32_t* trail) {
    // One less than the number of pixels the handle can move: on a track 0 to 99 a handle of 10
    // has a travel of 89 but can stand at 90, giving 90 / 89. OnDragMove cuts that to 1.0.
    const int32_t travel = end - size - start;
    int32_t at = wanted < start ? start : wanted;
    // Comes after the start test, so a handle longer than the track lines up with the end and
    // begins before the start.
    if (at + size - 1 > end) at = end - size + 1;
    *lead = at;
    *trail = at + size - 1;
    // The travel test keeps a track with no room from dividing by zero; its fraction is 0.
    return at == start || travel <= 0 ? 0.0f : static_cast<float>(at - start) / travel;
}

} // namespace

Slider::Slider(int32_t id, const char* handleBitmap, int32_t width, int32_t height, SliderCallback move,
               int32_t userValue, int32_t orientation, float position, SliderCallback grab,
               SliderCallback release)
    : Control(id), m_orientation(orientation), m_grab(grab), m_release(release), m_move(move),
      m_userValue(userValue), m_position(position) {
    m_handle = new Picture(handleBitmap);
    if (m_handle) {
        m_handle->m_keyIndex = kHandleKey;
        m_handle->SetTransparency(kPictureKeyed);
        m_handleRect = m_handle->m_rect;
        m_handleWidth = m_handle->GetWidth();
        m_handleHeight = m_handle->GetHeight();
    }
    // Edges are inclusive, hence the 1 taken from each; the handle's size comes from its picture,
    // not from width and height.
    m_rect = m_repaintRect = {0, 0, width - 1, height - 1};
}

Slider::~Slider() {
    // A drag may still be under way for this slider; it is given up before the handle is freed.
    AbandonHandleDrag(this);
    delete m_handle;
}

void Slider::UpdateHandle() {
    if (m_orientation == kSliderVertical) {
        // On a track 0 to 99 with a handle of 10, position 0.5 gives 89 x 0.5 = 44.5, cut to 44.
        const int32_t top =
            m_rect.top + static_cast<int32_t>((m_rect.bottom - m_handleHeight - m_rect.top) * m_position);
        m_handleRect = {m_rect.left, top, m_rect.left + m_handleWidth - 1, top + m_handleHeight - 1};
    } else {
        const int32_t left =
            m_rect.left + static_cast<int32_t>((m_rect.right - m_handleWidth - m_rect.left) * m_position);
        m_handleRect = {left, m_rect.top, left + m_handleWidth - 1, m_rect.top + m_handleHeight - 1};
    }
}

int32_t Slider::MoveTo(int32_t x, int32_t y, int32_t depth) {
    // The base moves first because UpdateHandle measures from m_rect.
    ScreenElement::MoveTo(x, y, depth);
    UpdateHandle();
    return 1;
}

int32_t Slider::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    if (m_handle) {
        // Dragging changes only m_handleRect; the picture catches up here, before its rectangle is
        // cut to the clip.
        m_handle->MoveTo(m_handleRect.left, m_handleRect.top, 0);
        const ScreenBox& r = m_handle->m_rect;
        const ScreenBox own{r.left > clip->left ? r.left : clip->left, r.top > clip->top ? r.top : clip->top,
                            r.right < clip->right ? r.right : clip->right,
                            r.bottom < clip->bottom ? r.bottom : clip->bottom};
        if (own.left < own.right && own.top < own.bottom) m_handle->Draw(target, 0, 0, &own);
    }
    m_repaintBelow = 0;
    return 1;
}

int32_t Slider::Activate() {
    if (m_active || !gDispatcher) return 1;
    m_active = 1;
    // The region is the handle's rectangle, not the track's, so a press beside the handle starts
    // no drag.
    gDispatcher->AddMouseRegion(this, &m_handleRect, kEventButtonDown,
                                static_cast<MouseMethod>(&Slider::OnGrab), 0);
    return 1;
}

int32_t Slider::OnGrab(int32_t x, int32_t y, uint32_t, int32_t) {
    // Where inside the handle the press fell is kept for the drag, so the handle doesn't jump:
    // grabbed at 43 with its left at 40, it goes to 60 when the pointer reaches 63.
    if (!BeginHandleDrag(this, static_cast<MouseMethod>(&Slider::OnDragMove),
                         static_cast<MouseMethod>(&Slider::OnDragEnd), nullptr, x - m_handleRect.left,
                         y - m_handleRect.top))
        return 0;
    if (m_grab) m_grab(this, -1, &m_position);
    return 1;
}

int32_t Slider::OnDragMove(int32_t x, int32_t y, uint32_t, int32_t) {
    if (m_orientation == kSliderVertical)
        m_position = PlaceOnTrack(y - HandleDragGrabY(), m_rect.top, m_rect.bottom, m_handleHeight,
                                  &m_handleRect.top, &m_handleRect.bottom);
    else
        m_position = PlaceOnTrack(x - HandleDragGrabX(), m_rect.left, m_rect.right, m_handleWidth,
                                  &m_handleRect.left, &m_handleRect.right);
    if (m_position > 1.0f) m_position = 1.0f;
    m_repaintBelow = 1;
    Invalidate();
    // The callback gets the address of m_position itself: writing there changes the stored
    // fraction but doesn't move the handle. Grab and release pass -1 in place of m_userValue.
    if (m_move) m_move(this, m_userValue, &m_position);
    return 1;
}

int32_t Slider::OnDragEnd(int32_t, int32_t, uint32_t, int32_t) {
    EndHandleDrag(this); // the capture routing this release is gone: nothing of it is touched after
    if (m_release) m_release(this, -1, &m_position);
    return 1;
}
