/*
 * Loads a run of numbered bitmaps into an array and shows one at a time by pointing the picture's
 * surface at it. SetImage fills the array and must come before SetTransparency and SetFrame, which
 * work only on loaded frames. NextFrame picks the next number and leaves the switch to SetFrame.
 */
#include "frame/AnimatedPicture.h"

#include <cstdio>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"

namespace {

void FrameName(char (&out)[kPictureNameSize + 8], const char* base, int32_t n) {
    // A name that does not fit names no file, rather than a cut one that may name another.
    if (std::snprintf(out, sizeof out, "%s%02d.bmp", base, n) >= static_cast<int>(sizeof out)) out[0] = '\0';
}

} // namespace

AnimatedPicture::AnimatedPicture() : Picture(0) {}

AnimatedPicture::~AnimatedPicture() {
    for (int32_t i = 0; i < m_frameCount; ++i) delete m_frames[i];
    m_surface = nullptr; // one of the frames, gone with them
}

int32_t AnimatedPicture::SetImage(const char* baseName) {
    // Passing m_name itself reloads the same images; copying it onto itself would be an
    // overlapping snprintf, which is undefined.
    if (baseName != m_name) std::snprintf(m_name, sizeof m_name, "%s", baseName ? baseName : "");
    char name[kPictureNameSize + 8];
    if (m_frameCount == 0) {
        while (m_frameCount < kAnimationFrames) {
            FrameName(name, m_name, m_frameCount);
            // The first missing number ends the run: with 00, 01 and 03 in the pack, two frames
            // load.
            if (!FindPackEntry(name)) break;
            plat::Surface8* frame = LoadBitmapSurface(GetDirectDraw(), name, 0, 0);
            if (!frame) break;
            m_frames[m_frameCount++] = frame;
        }
        m_sharedSurface = 1;
        if (m_frameCount > 0) {
            m_surface = m_frames[m_currentFrame];
            m_rect.right = m_rect.left + m_surface->Width();
            m_rect.bottom = m_rect.top + m_surface->Height();
            m_sourceRect = {0, 0, m_surface->Width(), m_surface->Height()};
        }
        Invalidate();
    } else {
        // Once frames exist, their number and the picture's size stay as they are, even under a
        // new base name.
        for (int32_t i = 0; i < m_frameCount; ++i) {
            FrameName(name, m_name, i);
            ReloadBitmapSurface(m_frames[i], name);
        }
    }
    return 1;
}

int32_t AnimatedPicture::SetTransparency(int32_t mode) {
    m_mode = mode;
    if (mode == kPictureKeyed)
        for (int32_t i = 0; i < m_frameCount; ++i) SetSurfaceColorKey(m_frames[i], -1);
    return 1;
}

void AnimatedPicture::SetStep(int32_t step) {
    m_step = step;
    m_stopAtEnds = 1;
}

void AnimatedPicture::SetFrame(int32_t n) {
    if (n < 0 || n >= m_frameCount) return;
    m_currentFrame = n;
    m_surface = m_frames[n];
    // Makes the window redraw what lies beneath, so the old frame does not show through.
    m_repaintBelow = 1;
    Invalidate();
}

// With five frames and step 1, frame 4 is followed by 0, or by -1 and no change once SetStep has
// been called.
int32_t AnimatedPicture::NextFrame() {
    if (m_frameCount == 0) return -1;
    int32_t next = m_currentFrame + m_step;
    if (next < 0 || next >= m_frameCount) {
        if (m_stopAtEnds) return -1;
        next = 0;
    }
    SetFrame(next);
    return next;
}
