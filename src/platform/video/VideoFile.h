#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/StreamVoice.h"
#include "platform/display2d/Surface8.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace plat {

// Whether a file of this size could hold the frames its Smacker header counts (at least one, at most a
// million), given the header's first bytes. libav indexes every counted frame before it reads one, so a
// short file claiming millions would keep it busy for seconds and take hundreds of megabytes: the video
// reader refuses such a file before libav sees it.
bool SmackerHeaderFits(const uint8_t* header, size_t headerBytes, uint64_t fileSize);

// A Smacker video read with libav: 8-bit frames with a palette, shown one at a time when the
// platform clock says the next is due, and a soundtrack played through the mixer as it is read.
// A file libav does not take for a Smacker video with frames is refused, as is one whose header counts
// more frames than the file holds; a fault in the middle ends the video where it is.
class VideoFile {
public:
    VideoFile() = default;
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    bool Open(const std::string& hostPath);
    // A video from bytes in memory (the fuzz target's input).
    bool OpenMemory(const uint8_t* data, size_t size);
    void Close();
    bool IsOpen() const { return m_video != nullptr; }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t FrameCount() const { return m_frameCount; }
    int32_t CurrentFrame() const { return m_current; }
    uint32_t FrameMs() const { return m_frameMs; }

    // 0 when the current frame is due (the first is due at the first asking), else 1.
    int32_t Wait();
    // Decodes the current frame and copies it to (left, top) of the destination, cut to its size;
    // false when the video has no more frames to give (a fault counts as its end).
    bool DecodeTo(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t left, int32_t top);
    // The palette of the last decoded frame, and whether it differs from the one before.
    bool PaletteChanged() const { return m_paletteChanged; }
    const PaletteEntry* Palette() const { return m_palette; }
    void Next();
    // The loudness of an audio track (0 to 7): 65536 full, 0 silent; pan 0 left to 65535 right.
    void SetTrackVolume(int32_t track, int32_t volume, int32_t pan);

private:
    bool Start(); // after the file's streams are open
    bool DecodeNext();
    void PlayAudio(AVPacket* packet);

    AVFormatContext* m_format = nullptr;
    struct MemoryInput;
    MemoryInput* m_memory = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    SwrContext* m_resampler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_audioFrame = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    int32_t m_width = 0, m_height = 0, m_frameCount = 0;
    int32_t m_current = 0;
    int32_t m_decoded = -1; // the frame the picture below holds
    uint32_t m_frameMs = 100;
    bool m_started = false;
    uint32_t m_startMs = 0;
    std::vector<uint8_t> m_picture; // the decoded frame, width x height
    PaletteEntry m_palette[256] = {};
    bool m_paletteChanged = false;
    bool m_ended = false;
    StreamVoice m_voice;
    int32_t m_trackVolume = 65536;
    std::vector<int16_t> m_samples;
};

} // namespace plat
