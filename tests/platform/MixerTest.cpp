/*
 * Small buffers of constant level are mixed a few frames at a time, so each expected sample or
 * cursor can be worked out by hand. Level makes and fills a buffer in the mixer, the test sets its
 * state and plays it, and MixFrames pulls output, which also moves the cursor of what is playing.
 * Later checks in a test therefore depend on how many frames the earlier ones mixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

using namespace plat;

namespace {

// The mixer and the default buffers share this rate, so one output frame uses up one buffer frame
// unless a test sets another.
constexpr uint32_t kRate = 1000;

WaveFormat Mono8(uint32_t rate = kRate) {
    WaveFormat f;
    f.channels = 1;
    f.samplesPerSec = rate;
    f.avgBytesPerSec = rate;
    f.blockAlign = 1;
    f.bitsPerSample = 8;
    return f;
}

// A buffer of `n` frames all at one 8-bit level.
SoundBuffer* Level(Mixer& mixer, uint32_t n, uint8_t level, uint32_t rate = kRate) {
    // The length is in bytes, which equals frames here because a Mono8 frame is one byte. The
    // mixer keeps the buffer, so the caller frees nothing.
    SoundBuffer* b = mixer.CreateBuffer(Mono8(rate), n);
    std::vector<uint8_t> bytes(n, level);
    EXPECT_TRUE(b->Write(0, bytes.data(), n));
    return b;
}

std::vector<int16_t> MixFrames(Mixer& mixer, uint32_t frames) {
    // Output is interleaved stereo: of each frame's two samples, the even index is left and the
    // odd one right.
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

TEST(MixerTest, RefusesFormatsItCannotPlay) {
    Mixer mixer(kRate);
    WaveFormat f = Mono8();
    EXPECT_NE(mixer.CreateBuffer(f, 4), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(f, 0), nullptr);
    WaveFormat wide = f;
    wide.bitsPerSample = 16; // the block says 1 byte
    EXPECT_EQ(mixer.CreateBuffer(wide, 4), nullptr);
    // The block size now fits 16-bit mono, but 3 bytes are one and a half frames.
    wide.blockAlign = 2;
    EXPECT_EQ(mixer.CreateBuffer(wide, 3), nullptr) << "no whole number of frames";
    WaveFormat slow = f;
    slow.samplesPerSec = 0;
    EXPECT_EQ(mixer.CreateBuffer(slow, 4), nullptr);
    WaveFormat packed = f;
    packed.formatTag = 2;
    EXPECT_EQ(mixer.CreateBuffer(packed, 4), nullptr);
    // Refused formats leave nothing behind: only the first buffer counts.
    EXPECT_EQ(mixer.BufferCount(), 1u);
    SoundBuffer* b = mixer.CreateBuffer(f, 4);
    uint8_t five[5] = {};
    // A write must fit whole: 5 bytes overrun the 4, offset 4 is already the end, and offset 3
    // takes the last byte.
    EXPECT_FALSE(b->Write(0, five, 5));
    EXPECT_FALSE(b->Write(4, five, 1));
    EXPECT_TRUE(b->Write(3, five, 1));
}

// Full volume passes the sample through; -10000 is silence; a pan quietens the other side by its amount.
TEST(MixerTest, VolumeAndPanFollowTheDecibelScale) {
    Mixer mixer(kRate);
    // 8-bit samples are unsigned around 128, so 192 is a level of +64.
    SoundBuffer* b = Level(mixer, 100, 128 + 64); // 64 << 8 = 16384
    b->Play(true);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 16384);
    b->SetVolumeDb100(-600); // -6 dB: about half
    auto half = MixFrames(mixer, 1);
    // Volume is in hundredths of a decibel: -600 is a factor of 10^(-6/20) = 0.501, about 8211.
    EXPECT_NEAR(half[0], 16384 * std::pow(10.0, -0.3), 2);
    // Values below the silent end are held at it.
    b->SetVolumeDb100(-20000);
    EXPECT_EQ(b->Volume(), kVolumeSilent);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 0);
    b->SetVolumeDb100(kVolumeFull);
    b->SetPan(kPanRight);
    auto right = MixFrames(mixer, 1);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 16384);
    b->SetPan(-2000); // 20 dB off the right
    auto left = MixFrames(mixer, 1);
    EXPECT_EQ(left[0], 16384);
    // 20 dB down is a tenth: 16384 / 10 = 1638.
    EXPECT_NEAR(left[1], 1638, 2);
}

TEST(MixerTest, FrequencyZeroIsTheBuffersOwnRate) {
    Mixer mixer(kRate);
    SoundBuffer* b = Level(mixer, 100, 200, 500);
    EXPECT_EQ(b->Frequency(), 500u);
    b->Play(false);
    MixFrames(mixer, 10);
    // At 500 in a mixer of 1000, ten output frames use five of the buffer's; at 2000 the next ten
    // use twenty, which gives 25.
    EXPECT_EQ(b->Position(), 5u);
    b->SetFrequency(2000);
    MixFrames(mixer, 10);
    EXPECT_EQ(b->Position(), 25u);
    b->SetFrequency(0);
    EXPECT_EQ(b->Frequency(), 500u);
    // Zero means the buffer's own rate, but other values too low are raised to the minimum.
    b->SetFrequency(5);
    EXPECT_EQ(b->Frequency(), kFrequencyMin);
}

// A sound played once stops at its end and rewinds; a looping one goes round; the log tells both.
TEST(MixerTest, OnceStopsAtTheEndAndLoopsGoRound) {
    Mixer mixer(kRate);
    mixer.SetLogging(true);
    SoundBuffer* once = Level(mixer, 10, 255);
    SoundBuffer* loop = Level(mixer, 10, 255);
    once->SetLabel("once");
    loop->SetLabel("loop");
    once->Play(false);
    loop->Play(true);
    EXPECT_EQ(loop->Status(), kBufferPlaying | kBufferLooping);
    MixFrames(mixer, 25);
    EXPECT_EQ(once->Status(), 0u);
    EXPECT_EQ(once->Position(), 0u);
    EXPECT_EQ(loop->Status(), kBufferPlaying | kBufferLooping);
    // 25 frames round a loop of 10 leave the cursor at 5.
    EXPECT_EQ(loop->Position(), 5u);
    auto events = mixer.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].label, "once");
    EXPECT_EQ(events[1].kind, AudioEventKind::Play);
    EXPECT_EQ(events[1].value, 1);
    EXPECT_EQ(events[2].kind, AudioEventKind::End);
    EXPECT_EQ(events[2].label, "once");
    EXPECT_EQ(events[2].frame, 0u) << "stamped with the block it ended in";
    loop->Stop();
    EXPECT_EQ(loop->Position(), 5u) << "a stop keeps the cursor";
    EXPECT_FALSE(loop->SetPosition(11));
    EXPECT_TRUE(loop->SetPosition(0));
}

TEST(MixerTest, DuplicatesShareSamplesAndKeepTheirOwnState) {
    Mixer mixer(kRate);
    SoundBuffer* first = Level(mixer, 10, 128 + 64);
    first->SetVolumeDb100(-1000);
    SoundBuffer* copy = mixer.Duplicate(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Volume(), -1000);
    uint8_t loud = 255;
    first->Write(0, &loud, 1); // seen through the copy too
    copy->SetVolumeDb100(kVolumeFull);
    copy->Play(false);
    // The copy plays the byte written through the first buffer: 255 - 128 = 127.
    EXPECT_EQ(MixFrames(mixer, 1)[0], 127 << 8);
    EXPECT_EQ(copy->Position(), 1u);
    EXPECT_EQ(first->Position(), 0u);
    mixer.Release(first);
    // The copy's cursor is now on its second frame, which still holds the original 192.
    EXPECT_EQ(MixFrames(mixer, 1)[0], 64 << 8) << "the samples live while a copy does";
    EXPECT_EQ(mixer.Duplicate(first), nullptr) << "a released buffer is gone";
}

// The sum of loud sounds is held at the 16-bit range instead of wrapping.
TEST(MixerTest, LoudSumsClip) {
    Mixer mixer(kRate);
    // Each adds 127 << 8 = 32512, so the sum of 130048 is far over the range.
    for (int i = 0; i < 4; ++i) Level(mixer, 10, 255)->Play(false);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 32767);
    // The first four are still playing, so eight at -32768 are needed to outweigh them: -262144 +
    // 130048 = -132096.
    for (int i = 0; i < 8; ++i) Level(mixer, 10, 0)->Play(false);
    EXPECT_EQ(MixFrames(mixer, 1)[0], -32768);
}
