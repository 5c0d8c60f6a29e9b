/*
 * Plays a video file as a screen element. Start hooks Tick into the dispatcher; Tick invalidates
 * the view when a frame is due, and the Draw that follows decodes that frame and moves the video
 * on. Frames go either into the view's own picture, stretched to the requested size, or straight
 * onto the target surface. The last frame, a failed decode or an unopened file ends in Finish,
 * which stops playing and calls the done callback.
 */
#include "frontend/SmackerView.h"

#include <cstdio>
#include <string>

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "platform/fs/GameFs.h"
#include "platform/video/VideoFile.h"

namespace {

constexpr int32_t kSoundTracks = 7;

// The view's own picture shows its frames as they are: the whole source, stretched when sizes differ.
constexpr int32_t kOwnPictureMode = kPictureStretch;

} // namespace

SmackerView::SmackerView(const char* file, int32_t width, int32_t height) : ScreenElement(-1) {
    std::snprintf(m_fileName, sizeof m_fileName, "%s", file ? file : "");
    m_width = width;
    m_height = height;
    // With kNoOwnSurface as width, the view takes the video's own size and needs no picture; a
    // file that did not open then gives an empty rectangle.
    m_ownSurface = width != kNoOwnSurface ? 1 : 0;
    m_video = new plat::VideoFile();
    const std::string host = plat::Fs().Resolve(m_fileName);
    if (!host.empty()) m_video->Open(host);
    const int32_t videoWidth = IsOpen() ? m_video->Width() : 0;
    const int32_t videoHeight = IsOpen() ? m_video->Height() : 0;
    if (m_ownSurface) {
        m_rect = ScreenBox{0, 0, width, height};
        if (IsOpen()) {
            m_picture = new Picture(videoWidth, videoHeight, 1);
            if (m_picture) m_picture->SetTransparency(kOwnPictureMode);
        }
    } else {
        m_rect = ScreenBox{0, 0, videoWidth, videoHeight};
    }
    m_repaintRect = m_rect;
}

SmackerView::~SmackerView() {
    if (m_ticking && gDispatcher) gDispatcher->RemoveOwner(this, 0);
    delete m_video;
    m_video = nullptr;
    delete m_picture;
    m_picture = nullptr;
}

bool SmackerView::IsOpen() const {
    return m_video && m_video->IsOpen();
}

int32_t SmackerView::Start() {
    // Once the view is ticking, another call changes nothing, so it does not replay a finished
    // video.
    if (m_ticking) return 1;
    m_playing = 1;
    if (gDispatcher && gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&SmackerView::Tick), 0))
        m_ticking = 1;
    return 1;
}

void SmackerView::SetVolume(int32_t volume) {
    if (!IsOpen()) return;
    for (int32_t track = 0; track < kSoundTracks; ++track) m_video->SetTrackVolume(track, volume, kVideoPan);
}

// The user data comes back as the callback's third argument; GoToStateOnVideoEnd, for one, takes
// it as the state to go to.
void SmackerView::SetDoneCallback(VideoDoneCallback callback, int32_t userData) {
    m_done = callback;
    m_userData = userData;
}

int32_t SmackerView::Tick(int32_t) {
    if (!m_playing) return 1;
    // A file the reader refused has no frames to wait for.
    if (!IsOpen()) {
        Finish();
        return 1;
    }
    if (m_video->Wait() == 0) Invalidate();
    return 1;
}

int32_t SmackerView::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    if (!m_playing || !IsOpen()) return 1;
    if (!target) target = GetBackSurface();
    // This can reach Finish and so the callback, while the code below still uses the view: a
    // callback must not delete it. GoToStateOnVideoEnd fits, as the shell puts off its change of
    // state to a later Tick.
    DecodeFrame(m_ownSurface ? (m_picture ? m_picture->m_surface : nullptr) : target);
    if (m_ownSurface && m_picture) {
        m_picture->MoveTo(m_rect.left, m_rect.top, 0);
        // Widening the rectangle makes the picture stretch: a 320 by 200 video in a 640 by 480
        // view keeps its small surface but is drawn at full size.
        m_picture->m_rect.right = m_picture->m_rect.left + m_width;
        m_picture->m_rect.bottom = m_picture->m_rect.top + m_height;
        m_picture->Draw(target, 0, 0, clip);
    }
    return 1;
}

void SmackerView::LoadPalette() {
    if (!IsOpen() || !gDisplayPalette) return;
    gDisplayPalette->Set(0, 256, m_video->Palette());
}

void SmackerView::Finish() {
    gFullRedraw = 1;
    Invalidate();
    // Cleared before the callback, so Tick and Draw do nothing more and the end is reported once.
    m_playing = 0;
    if (m_done) m_done(this, -1, m_userData);
}

void SmackerView::DecodeFrame(plat::Surface8* target) {
    if (!IsOpen()) return;
    bool decoded = false;
    plat::Surface8::Locked locked{};
    if (target && target->Lock(&locked)) {
        const int32_t left = m_ownSurface ? 0 : m_rect.left;
        const int32_t top = m_ownSurface ? 0 : m_rect.top;
        decoded = m_video->DecodeTo(locked.px, locked.pitch, locked.width, locked.height, left, top);
        target->Unlock();
        target->Touch();
    } else {
        // Without a surface to write to, the frame is still decoded, so the video keeps advancing
        // to its end.
        decoded = m_video->DecodeTo(nullptr, 0, 0, 0, 0, 0);
    }
    if (decoded) {
        ++m_framesShown;
        if (m_video->PaletteChanged()) LoadPalette();
    }
    // The end: the last frame has been shown, or the file could give no more.
    if (!decoded || m_video->FrameCount() - m_video->CurrentFrame() == 1) {
        Finish();
        return;
    }
    m_video->Next();
}
