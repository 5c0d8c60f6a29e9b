/*
 * Plays a Smacker video from a path or from memory. Both ways in check the header, open the libav
 * demuxer and meet in Start, which sets up the decoders, the picture and the sound. After that the
 * caller loops: Wait until the frame is due, DecodeTo to fetch it, Next to step on. Reading the
 * file for pictures also feeds the sound, so the soundtrack advances only as frames are decoded.
 * Close releases everything and also serves as the cleanup for an opening that failed halfway.
 */
#include "platform/video/VideoFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/Mixer.h"
#include "platform/clock/Clock.h"

namespace plat {

namespace {

constexpr uint32_t kShortestFrameMs = 1;
constexpr uint32_t kLongestFrameMs = 10000;
constexpr uint32_t kSoundRingMs = 2000;
constexpr int32_t kFullVolume = 65536;
constexpr int32_t kMostFrames = 1 << 20;
constexpr int32_t kLargestSide = 4096;
constexpr size_t kIoBuffer = 4096;
// A Smacker file opens with a header of this size, then a size (4 bytes) and a type (1 byte) for each
// of its frames, one more with the ring frame flag.
constexpr size_t kSmackerHeaderBytes = 104;
// Byte offsets within the header of two little-endian 32-bit values: the frame count and the
// flags.
constexpr size_t kFrameCountAt = 12;
constexpr size_t kFlagsAt = 20;
constexpr uint32_t kRingFrameFlag = 0x01;
constexpr uint64_t kFrameTableBytes = 5;

uint32_t ReadLe32(const uint8_t* at) {
    // Built byte by byte, so the address needs no alignment and the host's byte order does not
    // matter.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Hundredths of a decibel for a linear loudness, as the sound code turns it.
int32_t VolumeDb100(float volume) {
    // The scale is a straight line, not a logarithm: 1.0 gives 0, 0.5 gives -5000 and 0 gives
    // -10000. Values outside 0 to 1 are clamped first.
    volume = std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int32_t>((1.0f - volume) * -10000.0f);
}

} // namespace

bool SmackerHeaderFits(const uint8_t* header, size_t headerBytes, uint64_t fileSize) {
    if (headerBytes < kSmackerHeaderBytes || fileSize < kSmackerHeaderBytes) return false;
    const uint32_t frames = ReadLe32(header + kFrameCountAt);
    if (frames == 0 || frames > static_cast<uint32_t>(kMostFrames)) return false;
    // Ten frames with the ring flag need 11 entries of 5 bytes, 55 in all, so the file must hold
    // at least 159 bytes. The sum is done in 64 bits.
    const uint64_t tables =
        (uint64_t{frames} + (ReadLe32(header + kFlagsAt) & kRingFrameFlag)) * kFrameTableBytes;
    return fileSize >= kSmackerHeaderBytes + tables;
}

// The bytes of a video held in memory, read through libav's own input.
struct VideoFile::MemoryInput {
    // The bytes are borrowed, not copied: the caller must keep them alive until Close.
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    AVIOContext* io = nullptr;

    static int Read(void* opaque, uint8_t* buffer, int bytes) {
        auto* in = static_cast<MemoryInput*>(opaque);
        // Seek keeps the position within 0 to size, so this subtraction cannot wrap below zero.
        const size_t n = std::min(static_cast<size_t>(bytes), in->size - in->at);
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, in->data + in->at, n);
        in->at += n;
        return static_cast<int>(n);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(opaque);
        // libav asks for the total size this way, and the read position must stay where it is.
        if (whence == AVSEEK_SIZE) return static_cast<int64_t>(in->size);
        int64_t to = offset;
        // The mask strips the extra flag bits libav may add to whence, leaving the plain seek
        // mode.
        if ((whence & 3) == SEEK_CUR) to += static_cast<int64_t>(in->at);
        if ((whence & 3) == SEEK_END) to += static_cast<int64_t>(in->size);
        if (to < 0 || to > static_cast<int64_t>(in->size)) return -1;
        in->at = static_cast<size_t>(to);
        return to;
    }
};

VideoFile::~VideoFile() {
    Close();
}

bool VideoFile::Open(const std::string& hostPath) {
    Close();
    av_log_set_level(AV_LOG_QUIET);
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return false;
    uint8_t header[kSmackerHeaderBytes];
    const size_t headerBytes = std::fread(header, 1, sizeof header, file);
    const bool sized = std::fseek(file, 0, SEEK_END) == 0;
    const long fileSize = sized ? std::ftell(file) : -1;
    std::fclose(file);
    if (fileSize < 0 || !SmackerHeaderFits(header, headerBytes, static_cast<uint64_t>(fileSize)))
        return false;
    // Naming the demuxer keeps libav from probing for other formats. On failure libav frees the
    // context and nulls the pointer, so Close has nothing to free twice.
    if (avformat_open_input(&m_format, hostPath.c_str(), av_find_input_format("smk"), nullptr) < 0) {
        Close();
        return false;
    }
    return Start();
}

bool VideoFile::OpenMemory(const uint8_t* data, size_t size) {
    Close();
    av_log_set_level(AV_LOG_QUIET);
    if (!SmackerHeaderFits(data, size, size)) return false;
    m_memory = new MemoryInput{data, size};
    // The buffer must come from av_malloc, since libav may free it and put another in its place.
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    m_memory->io = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, m_memory, MemoryInput::Read, nullptr,
                                               MemoryInput::Seek)
                          : nullptr;
    if (!m_memory->io) {
        // No I/O context took the buffer, so Close would not find it and it is freed here. A null
        // buffer is harmless.
        av_free(buffer);
        Close();
        return false;
    }
    m_format = avformat_alloc_context();
    if (!m_format) {
        Close();
        return false;
    }
    // With an I/O context supplied by the caller, libav does not close it along with the format;
    // Close does that itself.
    m_format->pb = m_memory->io;
    if (avformat_open_input(&m_format, nullptr, av_find_input_format("smk"), nullptr) < 0) {
        Close();
        return false;
    }
    return Start();
}

bool VideoFile::Start() {
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        Close();
        return false;
    }
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0) {
        Close();
        return false;
    }
    AVStream* stream = m_format->streams[m_videoStream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    // Other codecs are turned away because DecodeNext counts on 8-bit pixels in plane 0 and a
    // palette in plane 1.
    m_video = codec && codec->id == AV_CODEC_ID_SMACKVIDEO ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_video || avcodec_parameters_to_context(m_video, stream->codecpar) < 0 ||
        avcodec_open2(m_video, codec, nullptr) < 0) {
        Close();
        return false;
    }
    m_width = stream->codecpar->width;
    m_height = stream->codecpar->height;
    // One tick of the stream's time base is taken as one frame, so the duration is a frame count;
    // nb_frames stands in when no duration is given.
    const int64_t frames = stream->duration > 0 ? stream->duration : stream->nb_frames;
    if (m_width <= 0 || m_height <= 0 || m_width > kLargestSide || m_height > kLargestSide || frames <= 0 ||
        frames > kMostFrames) {
        Close();
        return false;
    }
    m_frameCount = static_cast<int32_t>(frames);
    const double frameMs = av_q2d(stream->time_base) * 1000.0;
    // The fraction is cut off: a time base of 1/15 second gives 66 ms, not 66.7. The lower bound
    // keeps the length from becoming zero.
    m_frameMs = static_cast<uint32_t>(std::clamp(frameMs, double(kShortestFrameMs), double(kLongestFrameMs)));
    m_picture.assign(static_cast<size_t>(m_width) * m_height, 0);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_audioFrame = av_frame_alloc();
    if (!m_packet || !m_frame || !m_audioFrame) {
        Close();
        return false;
    }

    // The first audio track, when there is one and something to play it on.
    m_audioStream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    Mixer* mixer = AudioDevice();
    if (m_audioStream >= 0 && mixer) {
        AVStream* sound = m_format->streams[m_audioStream];
        const AVCodec* audioCodec = avcodec_find_decoder(sound->codecpar->codec_id);
        m_audio = audioCodec ? avcodec_alloc_context3(audioCodec) : nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // Each step needs the one before it, and the chain stops at the first failure. The sample
        // rate stays the same; only the sample format and channel layout are converted, to 16-bit
        // stereo.
        const bool ok = m_audio && avcodec_parameters_to_context(m_audio, sound->codecpar) >= 0 &&
                        avcodec_open2(m_audio, audioCodec, nullptr) >= 0 && m_audio->sample_rate > 0 &&
                        swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, m_audio->sample_rate,
                                            &m_audio->ch_layout, m_audio->sample_fmt, m_audio->sample_rate, 0,
                                            nullptr) >= 0 &&
                        swr_init(m_resampler) >= 0 &&
                        m_voice.Open(mixer, static_cast<uint32_t>(m_audio->sample_rate), 2, kSoundRingMs,
                                     MixGroup::Effects, "video");
        if (!ok) {
            // A sound failure does not fail the opening. With the stream index at -1 no packet
            // reaches PlayAudio, and the video plays silent.
            swr_free(&m_resampler);
            avcodec_free_context(&m_audio);
            m_audioStream = -1;
        }
    } else {
        m_audioStream = -1;
    }
    m_current = 0;
    // No frame is decoded yet, so the first DecodeTo decodes frame 0 and reports its palette as
    // changed.
    m_decoded = -1;
    m_started = false;
    m_ended = false;
    return true;
}

void VideoFile::Close() {
    // The libav calls below accept null and leave their pointers null, so Close may run twice or
    // after a Start that stopped partway.
    m_voice.Close();
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    av_frame_free(&m_audioFrame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
    if (m_memory) {
        if (m_memory->io) {
            // This comes after the format is closed, because the format reads through this
            // context. The buffer is taken from the context, as libav may have replaced the one
            // first allocated.
            av_freep(&m_memory->io->buffer);
            avio_context_free(&m_memory->io);
        }
        delete m_memory;
        m_memory = nullptr;
    }
    m_videoStream = m_audioStream = -1;
    m_width = m_height = m_frameCount = 0;
    m_picture.clear();
}

int32_t VideoFile::Wait() {
    if (!m_video) return 1;
    const uint32_t now = NowMs();
    if (!m_started) {
        m_started = true;
        m_startMs = now;
    }
    // Due times count from the start, not from the last frame, so one late frame does not delay
    // the rest: at 66 ms a frame, frame 3 is due at 198 ms. The product is 64-bit, since a million
    // frames of 10 seconds would overflow 32 bits.
    const uint64_t due = uint64_t(m_current) * m_frameMs;
    return now - m_startMs >= due ? 0 : 1;
}

void VideoFile::PlayAudio(AVPacket* packet) {
    if (avcodec_send_packet(m_audio, packet) < 0) return;
    while (avcodec_receive_frame(m_audio, m_audioFrame) == 0) {
        // This is an upper bound in samples per channel; the buffer holds twice that for
        // interleaved stereo.
        const int most = swr_get_out_samples(m_resampler, m_audioFrame->nb_samples);
        if (most <= 0) continue;
        m_samples.resize(static_cast<size_t>(most) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(m_samples.data());
        const int made =
            swr_convert(m_resampler, &out, most, const_cast<const uint8_t**>(m_audioFrame->extended_data),
                        m_audioFrame->nb_samples);
        if (made > 0) {
            m_voice.Write(m_samples.data(), static_cast<uint32_t>(made));
            m_voice.Play();
        }
    }
}

bool VideoFile::DecodeNext() {
    for (;;) {
        const int got = avcodec_receive_frame(m_video, m_frame);
        if (got == 0) {
            // m_picture was sized in Start, so a frame of another size would break the row copies
            // below. It ends the video instead.
            if (m_frame->width != m_width || m_frame->height != m_height || !m_frame->data[0] ||
                !m_frame->data[1])
                return false;
            // Rows are copied singly because libav may pad them: linesize can be larger than the
            // width.
            for (int32_t y = 0; y < m_height; ++y)
                std::memcpy(&m_picture[static_cast<size_t>(y) * m_width],
                            m_frame->data[0] + static_cast<ptrdiff_t>(y) * m_frame->linesize[0], m_width);
            const uint32_t* argb = reinterpret_cast<const uint32_t*>(m_frame->data[1]);
            m_paletteChanged = m_decoded < 0;
            // Palette words are 0xAARRGGBB, so 0xFFFF8000 is stored as 255, 128, 0, and the alpha
            // is dropped.
            for (int i = 0; i < 256; ++i) {
                const PaletteEntry e{static_cast<uint8_t>(argb[i] >> 16), static_cast<uint8_t>(argb[i] >> 8),
                                     static_cast<uint8_t>(argb[i]), 0};
                if (std::memcmp(&e, &m_palette[i], sizeof e) != 0) m_paletteChanged = true;
                m_palette[i] = e;
            }
            av_frame_unref(m_frame);
            return true;
        }
        if (got != AVERROR(EAGAIN)) return false;
        // The decoder wants the next video packet; the sound read on the way plays at once.
        int read;
        while ((read = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_videoStream) {
            if (m_packet->stream_index == m_audioStream) PlayAudio(m_packet);
            av_packet_unref(m_packet);
        }
        // At the end of the file a null packet tells the decoder to drain. The loop then collects
        // frames it still holds until it reports the end, which returns false above.
        if (read < 0) {
            avcodec_send_packet(m_video, nullptr);
            continue;
        }
        const int sent = avcodec_send_packet(m_video, m_packet);
        av_packet_unref(m_packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    }
}

bool VideoFile::DecodeTo(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t left,
                         int32_t top) {
    if (!m_video || m_ended || m_current >= m_frameCount) return false;
    // Frames passed over with Next are still decoded, since a Smacker frame builds on the one
    // before. Asking again for the same frame decodes nothing and copies the kept picture.
    while (m_decoded < m_current) {
        if (!DecodeNext()) {
            m_ended = true;
            return false;
        }
        ++m_decoded;
    }
    // A null destination still decodes, which brings the palette up to date without drawing.
    if (!pixels) return true;
    // With left at -10, a 320 wide video and a 200 wide destination, columns 0 to 199 are filled
    // from picture columns 10 to 209.
    const int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int32_t x1 = std::min(left + m_width, width), y1 = std::min(top + m_height, height);
    for (int32_t y = y0; y < y1; ++y)
        if (x1 > x0)
            std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch + x0,
                        &m_picture[static_cast<size_t>(y - top) * m_width + (x0 - left)], x1 - x0);
    return true;
}

void VideoFile::Next() {
    // The count stops at m_frameCount, where DecodeTo returns false.
    if (m_current < m_frameCount) ++m_current;
}

void VideoFile::SetTrackVolume(int32_t track, int32_t volume, int32_t pan) {
    // The soundtrack is the first track; the others have nothing to play.
    if (track != 0) return;
    m_trackVolume = volume;
    // A volume of 32768 is half of full and becomes -5000.
    m_voice.SetVolumeDb100(VolumeDb100(static_cast<float>(volume) / kFullVolume));
    (void)pan;
}

} // namespace plat
