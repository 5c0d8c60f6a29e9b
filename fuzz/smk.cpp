// The video reader over arbitrary bytes: a file it does not take for a Smacker video is refused; one
// it takes gives frames of its own size until it ends, however broken the rest is.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/video/VideoFile.h"

namespace {

constexpr int32_t kMostFramesLooked = 64;
constexpr int32_t kCanvas = 320;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past it is a read past a heap block.
    std::vector<uint8_t> bytes(data, data + size);
    plat::VideoFile video;
    if (!video.OpenMemory(bytes.data(), bytes.size())) {
        if (video.IsOpen() || video.Width() != 0) std::abort();
        return 0;
    }
    if (video.Width() <= 0 || video.Height() <= 0 || video.FrameCount() <= 0 || video.FrameMs() == 0)
        std::abort();
    // A canvas smaller than most videos and an offset: the copy must stay inside it.
    std::vector<uint8_t> canvas(static_cast<size_t>(kCanvas) * kCanvas);
    for (int32_t f = 0; f < kMostFramesLooked && f < video.FrameCount(); ++f) {
        if (!video.DecodeTo(canvas.data(), kCanvas, kCanvas, kCanvas, -8, 16)) break;
        if (video.CurrentFrame() != f) std::abort();
        video.Next();
    }
    video.Close();
    return 0;
}
