#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenElement.h"

class Picture;
namespace plat {
class VideoFile;
}

class SmackerView;
// Called once after the last frame, with -1 and the user data.
using VideoDoneCallback = int32_t (*)(SmackerView* view, int32_t message, int32_t userData);

constexpr int32_t kVideoFullVolume = 65536;
constexpr int32_t kVideoPan = 32758;

// A video on the screen, shown like any other element: every frame the platform says is due is
// decoded into the frame buffer (or into a picture of the view's own), its palette becomes the
// screen's, and after the last frame the done callback runs. A file the reader refuses is a video
// that ends at once: the callback still comes, on the first frame after the start.
class SmackerView : public ScreenElement {
public:
    static constexpr int32_t kNoOwnSurface = -1;

    // `file` as the game names it ("video\\x.smk", "D:\\video\\x.smk").
    SmackerView(const char* file, int32_t width, int32_t height);
    ~SmackerView() override;
    GAME_HEAP_OPERATORS

    int32_t Start();
    void SetVolume(int32_t volume);
    void SetDoneCallback(VideoDoneCallback callback, int32_t userData);
    int32_t Tick(int32_t param);
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    // Decodes the current frame into `target` and moves on; after the last frame it stops.
    void DecodeFrame(plat::Surface8* target);
    // Makes the current frame's palette the screen's, changed or not.
    void LoadPalette();
    bool IsOpen() const;
    int32_t FramesShown() const { return m_framesShown; }

    int32_t m_ticking = 0;
    VideoDoneCallback m_done = nullptr;
    int32_t m_userData = 0;
    plat::VideoFile* m_video = nullptr;
    char m_fileName[128] = {};
    int32_t m_playing = 0;
    int32_t m_ownSurface = 0;
    Picture* m_picture = nullptr;
    int32_t m_width = kNoOwnSurface, m_height = 0;

private:
    void Finish();
    int32_t m_framesShown = 0;
};
