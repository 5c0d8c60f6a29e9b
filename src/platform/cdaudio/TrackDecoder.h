#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace plat {

// One audio track file of a CD folder (WAVE, Ogg or FLAC), read with libav and handed out as
// interleaved 16-bit stereo at the rate asked for.
class TrackDecoder {
public:
    TrackDecoder() = default;
    ~TrackDecoder();
    TrackDecoder(const TrackDecoder&) = delete;
    TrackDecoder& operator=(const TrackDecoder&) = delete;

    bool Open(const std::string& path, uint32_t outputRate);
    void Close();
    // The track's length as its file gives it; 0 when it cannot be told.
    uint32_t LengthMs() const { return m_lengthMs; }
    // Up to `frames` frames into `out` (2 samples a frame); 0 at the end or on a fault.
    uint32_t Read(int16_t* out, uint32_t frames);

    // The length of a track file without decoding it; false when libav cannot read it as audio.
    static bool ProbeLength(const std::string& path, uint32_t* lengthMs);

private:
    bool Refill(); // decodes the next frame into m_pending

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_stream = -1;
    uint32_t m_rate = 0;
    uint32_t m_lengthMs = 0;
    bool m_ended = true; // nothing to read until opened
    std::vector<int16_t> m_pending;
    size_t m_pendingAt = 0;
};

} // namespace plat
