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

// The picture stretched over the button, only its part under the clip: a button the clip cuts (a
// list's item scrolled part-way out, the pause help's one tall text) shows that part at the button's
// own scale. The stretch by itself would squeeze the whole picture into what is left visible, which
// turns a tall text into unreadable rows; a button the clip leaves whole is drawn as the stretch draws
// it.
void DrawFace(const ScreenBox& r, plat::Surface8& face, const ScreenBox& clip) {
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    const int32_t left = std::max(r.left, clip.left), top = std::max(r.top, clip.top);
    const int32_t right = std::min(r.right, clip.right), bottom = std::min(r.bottom, clip.bottom);
    if (width <= 0 || height <= 0 || left >= right || top >= bottom) return;
    // The visible part's edges in the picture, by the button's scale.
    const auto across = [&](int32_t x) {
        return static_cast<int32_t>(static_cast<int64_t>(x - r.left) * face.Width() / width);
    };
    const auto down = [&](int32_t y) {
        return static_cast<int32_t>(static_cast<int64_t>(y - r.top) * face.Height() / height);
    };
    const int32_t sourceLeft = across(left), sourceTop = down(top);
    const int32_t sourceWidth = std::max(1, across(right) - sourceLeft);
    const int32_t sourceHeight = std::max(1, down(bottom) - sourceTop);
    uint8_t* corner = face.Pixels() + static_cast<int64_t>(sourceTop) * face.Pitch() + sourceLeft;
    StretchBlitClipped(left, top, right - 1, bottom - 1,
                       BottomUpView(corner, sourceWidth, sourceHeight, face.Pitch()));
}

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
        DrawFace(r, *p->m_surface, *clip);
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
