#include <algorithm>

#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/Picture.h"
#include "platform/display2d/Surface8.h"

// A button's face: the picture of its state (the normal one when that state has none).

namespace {

Picture* StatePicture(const BitmapButton& b) {
    Picture* const byState[] = {b.m_normal, b.m_rollover, b.m_pressed, b.m_disabled};
    Picture* p = b.m_state >= 0 && b.m_state <= kStateDisabled ? byState[b.m_state] : nullptr;
    return p ? p : b.m_normal;
}

} // namespace

#if PYXEN_BUILD

#include "frame/ScreenPrimitives.h"

namespace {

constexpr uint8_t kBareButtonColour = 110; // a button without pictures, one pixel inside its edge

} // namespace

// The earlier build draws the face itself into the target's pixels: the picture stretched over the
// button, or a plain block. The display's frame and clip point at the target for the length of it.
int32_t BitmapButton::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    if (!target) target = GetBackSurface();
    if (!target) return 1;
    const SurfaceDesc savedFrame = gSurfaceDesc;
    const int32_t savedClip[4] = {gClipLeft, gClipTop, gClipRight, gClipBottom};
    gSurfaceDesc.m_surface = target->Pixels();
    gSurfaceDesc.m_pitch = target->Pitch();
    gSurfaceDesc.m_width = target->Width();
    gSurfaceDesc.m_height = target->Height();
    gClipLeft = clip->left, gClipTop = clip->top, gClipRight = clip->right, gClipBottom = clip->bottom;

    const Picture* p = StatePicture(*this);
    const ScreenBox& r = m_rect;
    if (p && p->m_surface) {
        plat::Surface8& face = *p->m_surface;
        StretchBlitClipped(r.left, r.top, r.right - 1, r.bottom - 1,
                           BottomUpView(face.Pixels(), face.Width(), face.Height(), face.Pitch()));
    } else {
        FillScreenRectClipped(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, kBareButtonColour);
    }
    target->Touch();

    gSurfaceDesc = savedFrame;
    gClipLeft = savedClip[0], gClipTop = savedClip[1], gClipRight = savedClip[2], gClipBottom = savedClip[3];
    return 1;
}

#else

int32_t BitmapButton::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    Picture* p = StatePicture(*this);
    if (!p) return 1;
    const ScreenBox own{std::max(clip->left, p->m_rect.left), std::max(clip->top, p->m_rect.top),
                        std::min(clip->right, p->m_rect.right), std::min(clip->bottom, p->m_rect.bottom)};
    if (own.left < own.right && own.top < own.bottom) p->Draw(target, 0, 0, &own);
    return 1;
}

#endif
