#include "frame/Slider.h"

#include "frame/EventDispatcher.h"
#include "frame/Picture.h"

namespace {

constexpr int32_t kHandleKey = 254;
constexpr ScreenRect kWholeWindow{-32768, -32768, 32767, 32767};
constexpr int32_t kEventMouseMove = 512;

// One slider drag at a time.
struct SliderDrag {
    EventDispatcher* saved = nullptr;
    ScreenRect capture = kWholeWindow;
    int32_t grabX = 0, grabY = 0;
};
SliderDrag gSliderDrag;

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
    m_rect = m_repaintRect = {0, 0, width - 1, height - 1};
}

Slider::~Slider() {
    if (gSliderDrag.saved && gDispatcher) {
        delete gDispatcher;
        gDispatcher = gSliderDrag.saved;
        gSliderDrag.saved = nullptr;
    }
    delete m_handle;
}

void Slider::UpdateHandle() {
    if (m_orientation == kSliderVertical) {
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
    ScreenElement::MoveTo(x, y, depth);
    UpdateHandle();
    return 1;
}

int32_t Slider::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenRect* clip) {
    if (m_handle) {
        m_handle->MoveTo(m_handleRect.left, m_handleRect.top, 0);
        const ScreenRect& r = m_handle->m_rect;
        const ScreenRect own{r.left > clip->left ? r.left : clip->left, r.top > clip->top ? r.top : clip->top,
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
    gDispatcher->AddMouseRegion(this, &m_handleRect, kEventButtonDown,
                                static_cast<MouseMethod>(&Slider::OnGrab), 0);
    return 1;
}

int32_t Slider::OnGrab(int32_t x, int32_t y, uint32_t, int32_t) {
    if (gSliderDrag.saved || !gDispatcher) return 0;
    auto* capture = new EventDispatcher;
    if (!capture) return 0;
    gSliderDrag.saved = gDispatcher;
    gDispatcher = capture;
    capture->AddMouseRegion(this, &gSliderDrag.capture, kEventMouseMove,
                            static_cast<MouseMethod>(&Slider::OnDragMove), 0);
    capture->AddMouseRegion(this, &gSliderDrag.capture, kEventButtonUp,
                            static_cast<MouseMethod>(&Slider::OnDragEnd), 0);
    capture->AddTickMethod(this, static_cast<TickMethod>(&Slider::OnDragTick), 0);
    gSliderDrag.grabX = x - m_handleRect.left;
    gSliderDrag.grabY = y - m_handleRect.top;
    if (m_grab) m_grab(this, -1, &m_position);
    return 1;
}

int32_t Slider::OnDragMove(int32_t x, int32_t y, uint32_t, int32_t) {
    if (m_orientation == kSliderVertical) {
        const int32_t travel = m_rect.bottom - m_handleHeight - m_rect.top;
        int32_t top = y - gSliderDrag.grabY;
        if (top < m_rect.top) top = m_rect.top;
        if (top + m_handleHeight - 1 > m_rect.bottom) top = m_rect.bottom - m_handleHeight + 1;
        m_handleRect.top = top;
        m_handleRect.bottom = top + m_handleHeight - 1;
        m_position = top == m_rect.top || travel <= 0 ? 0.0f : static_cast<float>(top - m_rect.top) / travel;
    } else {
        const int32_t travel = m_rect.right - m_handleWidth - m_rect.left;
        int32_t left = x - gSliderDrag.grabX;
        if (left < m_rect.left) left = m_rect.left;
        if (left + m_handleWidth - 1 > m_rect.right) left = m_rect.right - m_handleWidth + 1;
        m_handleRect.left = left;
        m_handleRect.right = left + m_handleWidth - 1;
        m_position =
            left == m_rect.left || travel <= 0 ? 0.0f : static_cast<float>(left - m_rect.left) / travel;
    }
    if (m_position > 1.0f) m_position = 1.0f;
    m_repaintBelow = 1;
    Invalidate();
    if (m_move) m_move(this, m_userValue, &m_position);
    return 1;
}

int32_t Slider::OnDragTick(int32_t) {
    if (gSliderDrag.saved) gSliderDrag.saved->Tick();
    return 1;
}

int32_t Slider::OnDragEnd(int32_t, int32_t, uint32_t, int32_t) {
    EventDispatcher* capture = gDispatcher;
    gDispatcher = gSliderDrag.saved;
    gSliderDrag.saved = nullptr;
    capture->RemoveOwner(this, 0);
    delete capture; // it is routing this release and returns straight after
    if (m_release) m_release(this, -1, &m_position);
    return 1;
}
