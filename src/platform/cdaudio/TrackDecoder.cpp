/*
 * Decodes one track file with libav into 16-bit stereo at the requested rate. Opening builds a
 * chain of demuxer, codec and resampler; reading copies from a buffer of converted samples and
 * refills it one decoded frame at a time. Packets are fetched only when the codec asks for more.
 * The end flag is set until an open succeeds and again once the stream ends, so a read at either
 * time yields 0 frames.
 */
#include "platform/cdaudio/TrackDecoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace plat {

namespace {

// The first audio stream of a file opened for reading, or -1.
int OpenAudio(const std::string& path, AVFormatContext** format) {
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(format, path.c_str(), nullptr, nullptr) < 0) return -1;
    // From here on a failure leaves the context open, so the caller must close it even when the
    // result is negative.
    if (avformat_find_stream_info(*format, nullptr) < 0) return -1;
    return av_find_best_stream(*format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
}

uint32_t DurationMs(const AVFormatContext* format, const AVStream* stream) {
    // Stream durations count in the stream's own time base: 441000 units of 1/44100 s become 10000
    // ms. The container's duration, in microseconds, is the fallback, so 2500000 there gives 2500.
    if (stream->duration > 0)
        return static_cast<uint32_t>(av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000}));
    if (format->duration > 0) return static_cast<uint32_t>(format->duration / (AV_TIME_BASE / 1000));
    return 0;
}

} // namespace

TrackDecoder::~TrackDecoder() {
    Close();
}

bool TrackDecoder::ProbeLength(const std::string& path, uint32_t* lengthMs) {
    AVFormatContext* format = nullptr;
    const int stream = OpenAudio(path, &format);
    const bool ok = stream >= 0;
    if (ok) *lengthMs = DurationMs(format, format->streams[stream]);
    avformat_close_input(&format);
    return ok;
}

bool TrackDecoder::Open(const std::string& path, uint32_t outputRate) {
    Close();
    m_stream = OpenAudio(path, &m_format);
    if (m_stream < 0) {
        Close();
        return false;
    }
    AVStream* stream = m_format->streams[m_stream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
        avcodec_open2(m_codec, codec, nullptr) < 0) {
        Close();
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The input side is read from the codec context after avcodec_open2, since opening may fill in
    // the layout, format and rate.
    if (swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(outputRate),
                            &m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_resampler) < 0) {
        Close();
        return false;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_rate = outputRate;
    m_lengthMs = DurationMs(m_format, stream);
    m_ended = false;
    return m_packet && m_frame;
}

void TrackDecoder::Close() {
    // These libav calls accept null and leave the pointer null, so Close works on a half-built
    // chain and may run twice.
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_stream = -1;
    m_pending.clear();
    m_pendingAt = 0;
    m_ended = true;
}

bool TrackDecoder::Refill() {
    while (!m_ended) {
        const int got = avcodec_receive_frame(m_codec, m_frame);
        if (got == 0) {
            // This is an upper bound that includes samples the resampler still holds; the buffer
            // is cut to the real count after the conversion.
            const int most = swr_get_out_samples(m_resampler, m_frame->nb_samples);
            m_pending.assign(static_cast<size_t>(std::max(most, 0)) * 2, 0);
            uint8_t* out = reinterpret_cast<uint8_t*>(m_pending.data());
            const int made =
                swr_convert(m_resampler, &out, most, const_cast<const uint8_t**>(m_frame->extended_data),
                            m_frame->nb_samples);
            m_pending.resize(static_cast<size_t>(std::max(made, 0)) * 2);
            m_pendingAt = 0;
            // The resampler may take a frame and give nothing back yet. That is not the end, so
            // the loop goes on to the next frame.
            if (made > 0) return true;
            continue;
        }
        if (got == AVERROR_EOF) {
            m_ended = true;
            break;
        }
        if (got != AVERROR(EAGAIN)) {
            m_ended = true;
            break;
        }
        // The decoder wants more: the next packet of the track's stream, or the end.
        int read;
        while ((read = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_stream)
            av_packet_unref(m_packet);
        if (read < 0) {
            // A null packet starts draining: the codec hands out the frames it still holds, then
            // reports AVERROR_EOF, which ends the loop.
            avcodec_send_packet(m_codec, nullptr);
        } else {
            avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
        }
    }
    return false;
}

uint32_t TrackDecoder::Read(int16_t* out, uint32_t frames) {
    uint32_t done = 0;
    while (done < frames) {
        if (m_pendingAt >= m_pending.size() && !Refill()) break;
        // Two samples make a frame. With 600 frames pending and 1024 asked for, the first pass
        // copies 600 and a refill supplies the other 424.
        const size_t take = std::min<size_t>((m_pending.size() - m_pendingAt) / 2, frames - done);
        std::memcpy(out + size_t(done) * 2, m_pending.data() + m_pendingAt, take * 2 * sizeof(int16_t));
        m_pendingAt += take * 2;
        done += static_cast<uint32_t>(take);
    }
    return done;
}

} // namespace plat
