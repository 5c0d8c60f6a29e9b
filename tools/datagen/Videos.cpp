/*
 * Makes short test films from arithmetic alone and plays them back to check them. Each table row
 * goes through MakeVideo, which fills in palette, block colours and sound, and WriteSmacker turns
 * the result into the bytes of one file. The check recomputes the expected colours with the same
 * BlockColour that drew them, so a change to the pattern needs no second edit. WriteVideos must
 * have run on the same folder before VerifyVideos.
 */
#include "Videos.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SmackerWriter.h"
#include "platform/video/VideoFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFrameMs = 100;
constexpr uint32_t kAudioRate = 11025;
constexpr double kPi = 3.14159265358979323846;

struct Sample {
    const char* file;
    int32_t width, height, frames;
    uint8_t ramp; // the colour ramp of its bands
};

// Width and height must be multiples of 4, since a frame is built from whole 4 by 4 blocks.
const Sample kSamples[] = {
    {"brastela.smk", 640, 480, 15, 48}, {"cinem.smk", 640, 400, 20, 64},  {"train1.smk", 320, 240, 10, 16},
    {"train2.smk", 320, 240, 10, 32},   {"train3.smk", 320, 240, 10, 96},
};

// The colour of block (bx, by) in frame f: bands down a ramp, and a bright square crossing them.
uint8_t BlockColour(const Sample& s, int32_t f, int32_t bx, int32_t by) {
    const int32_t bw = s.width / 4, bh = s.height / 4;
    const int32_t size = bh / 4;
    // The square starts at the left edge and touches the right one in the last frame: at 640 by
    // 480 it is 30 blocks wide and x0 goes from 0 to 130 of 160. The max keeps a one-frame sample
    // from dividing by zero.
    const int32_t x0 = (bw - size) * f / std::max(s.frames - 1, 1), y0 = (bh - size) / 2;
    if (bx >= x0 && bx < x0 + size && by >= y0 && by < y0 + size) return static_cast<uint8_t>(160 + f % 16);
    // Twelve bands, ramp + 2 at the top to ramp + 13 at the bottom.
    return static_cast<uint8_t>(s.ramp + 2 + by * 12 / bh);
}

SmackerVideo MakeVideo(const Sample& s, const plat::PaletteEntry* palette) {
    SmackerVideo v;
    v.width = s.width;
    v.height = s.height;
    v.frameMs = kFrameMs;
    for (int i = 0; i < 256; ++i) v.palette[i] = palette[i];
    v.audioRate = kAudioRate;
    // Whole samples only: 11025 * 100 / 1000 gives 1102, the half dropped.
    const uint32_t perFrame = kAudioRate * kFrameMs / 1000;
    for (int32_t f = 0; f < s.frames; ++f) {
        std::vector<uint8_t> blocks;
        for (int32_t by = 0; by < s.height / 4; ++by)
            for (int32_t bx = 0; bx < s.width / 4; ++bx) blocks.push_back(BlockColour(s, f, bx, by));
        v.frames.push_back(std::move(blocks));
        std::vector<int16_t> samples;
        const double pitch = 220.0 + 20.0 * f;
        for (uint32_t i = 0; i < perFrame; ++i)
            samples.push_back(
                static_cast<int16_t>(6000.0 * std::sin(2 * kPi * pitch * (f * perFrame + i) / kAudioRate)));
        v.audio.push_back(std::move(samples));
    }
    return v;
}

fs::path VideoFolder(const fs::path& out) {
    return out / "cd" / "video";
}

} // namespace

bool WriteVideos(const fs::path& out, const plat::PaletteEntry* palette) {
    fs::create_directories(VideoFolder(out));
    for (const Sample& s : kSamples) {
        const std::vector<uint8_t> bytes = WriteSmacker(MakeVideo(s, palette));
        FILE* f = std::fopen((VideoFolder(out) / s.file).c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closing comes first in the test so that the file is closed even after a short write; a
        // failed close counts as a failed write too.
        if (std::fclose(f) != 0 || !written) return false;
    }
    return true;
}

bool VerifyVideos(const fs::path& out) {
    for (const Sample& s : kSamples) {
        plat::VideoFile video;
        bool ok = video.Open((VideoFolder(out) / s.file).string()) && video.Width() == s.width &&
                  video.Height() == s.height && video.FrameCount() == s.frames && video.FrameMs() == kFrameMs;
        std::vector<uint8_t> picture(static_cast<size_t>(s.width) * s.height);
        for (int32_t f = 0; ok && f < s.frames; ++f) {
            ok = video.DecodeTo(picture.data(), s.width, s.width, s.height, 0, 0);
            // A pixel of the moving square's block row and one of the bands.
            for (int32_t by : {0, s.height / 8, s.height / 4 - 1})
                for (int32_t bx : {0, s.width / 8, s.width / 4 - 1})
                    ok = ok && picture[static_cast<size_t>(by * 4 + 1) * s.width + bx * 4 + 2] ==
                                   BlockColour(s, f, bx, by);
            // Only the first frame has to report a new palette.
            ok = ok && (f > 0 || video.PaletteChanged());
            video.Next();
        }
        if (!ok) {
            std::fprintf(stderr, "datagen: the video %s does not play back\n", s.file);
            return false;
        }
    }
    return true;
}
